// Two rough users of the whole app, for finding what no journey thought of.
//
// The random user taps, drags, pinches, turns the wheel, goes back, types, leaves and comes back,
// picks photos good and bad, takes the backend away and brings it back, and starts the app again,
// all chosen from a seed. After every action the app must not have crashed, logged an error that
// random use does not explain, or stopped taking touches; at the end every scene that it saved
// opens from the user's own gallery.
//
// The killer ends the app with SIGKILL at a random moment of saving, posting or exporting, again
// and again, and each time the app must start on what was left and every scene saved before must
// open.
//
// Each launch of the app is a process of its own, as after a real restart; the program that starts
// them keeps the tally. A failure names the seed and the action, and lists the last actions as
// lines of a drive script.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "platform/runtime/app.h"

namespace tapper {

struct Plan {
  std::uint64_t seed = 1;
  int actions = 300;  ///< For the random user; the killer's kills.
  Path data;          ///< The data folder, which a run may begin empty.
  Path pictures;      ///< Where the portraits are: a face, and `no_face.jpg`.
  Path shots;         ///< Where a failure leaves its screenshot; empty keeps none.
  int shotEvery = 0;  ///< The random user also leaves one every so many actions, to look back on.
  bool verbose = false;
};

/// Answers the exit status: 0 when nothing went wrong.
int RunRandomUser(const runtime::App& app, const Plan& plan);
int RunKiller(const runtime::App& app, const Plan& plan);

}  // namespace tapper
