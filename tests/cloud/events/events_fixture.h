#pragma once

#include <gmock/gmock.h>

#include "platform/cloud/wire_json.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tuning/record/tunables.h"

namespace test {

/// An app whose requests all pass the gateway, to a backend that places everybody in Athens.
class EventsFixture : public CloudFixture {
 protected:
  EventsFixture()
      : CloudFixture(Store::Own,
                     {"place.country=GR", "place.city=Athens", "place.location=37.98,23.73"}) {
    UseGateway();
  }

  /// Geolocation and the tuner's start-up, as the application root runs them.
  void StartUp() {
    Ask<>([&](auto done) { Aws().InitTunerAndGeoloc(done); });
  }

  /// The next run, up to the end of its start-up.
  void Relaunch() {
    Restart();
    Tuner::Data = {};
    StartUp();
  }

  /// The JSON of every request so far whose path ends like this, once all have been answered.
  std::vector<cloud::wire::Json> BodiesSentTo(std::string_view pathEnd) {
    Settle();
    std::vector<cloud::wire::Json> bodies;
    for (const Received& request : gateway.Requests()) {
      if (request.target.ends_with(pathEnd)) bodies.push_back(cloud::wire::Parse(request.body));
    }
    return bodies;
  }
};

}  // namespace test
