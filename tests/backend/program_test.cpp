// The program quorvel-backend under load.
#include <atomic>
#include <thread>

#include "tests/backend/requests.h"

namespace test {
namespace {

constexpr int Clients = 8;

// Runs the real program as a child process on a temporary folder, which outlives a restart and so
// lets a test look at what was kept.
class Program : public testing::Test {
 protected:
  void SetUp() override { Start(); }

  // Also serves to restart: `emplace` destroys the previous process object first. Port 0 lets the
  // system choose a port, so the settings must be read again after each start, and not before the
  // program has printed its first line.
  void Start() {
    process.emplace(
        std::vector<std::string>{BACKEND_PROGRAM, "--data", data.Root(), "--port", "0"});
    process->ReadLine();
    settings = host::ReadSettingsFile(data / "client-settings.toml");
  }

  BackendClient LogIn(int client) const {
    return BackendClient::LogIn(settings, std::to_string(client));
  }

  // Each thread gets a copy of `work`, but lambdas that capture by reference still share the
  // test's variables. The threads are joined when the returned vector is destroyed or cleared.
  template <class Work>
  static std::vector<std::jthread> ForEachClient(Work work) {
    std::vector<std::jthread> threads;
    threads.reserve(Clients);
    for (int client = 0; client < Clients; ++client) threads.emplace_back(work, client);
    return threads;
  }

  // Declared before the process so that it is destroyed after it, when the program no longer uses
  // the folder.
  TempFolder data;
  std::optional<ChildProcess> process;
  host::SettingValues settings;
};

TEST_F(Program, LosesNoConcurrentIncrementAndEndsCleanly) {
  constexpr int Increments = 500;
  const Item counter = {{"Shard", N(0)}};
  // The returned vector is dropped at once, which joins all the threads before the count is read.
  ForEachClient([&](int client) {
    const BackendClient user = LogIn(client);
    for (int done = 0; done < Increments; ++done) {
      ASSERT_EQ(ErrorOf(Update(user, tables::UserCounter, counter, "SET Count = Count + :one",
                               {{":one", N(1)}})),
                "");
    }
  });
  // Eight clients with 500 increments each make 4000; two updates that read the same old value
  // would leave it lower.
  EXPECT_EQ(Get(LogIn(0), tables::UserCounter, counter).Get().item.at("Count"),
            N(Clients * Increments));
  EXPECT_EQ(process->Stop(SIGTERM), 0);
}

/// Each user's own, since nobody may publish under another's scene id.
std::string SceneId(int client, const std::string& round) {
  return std::to_string(client) + "." + round;
}

TEST_F(Program, KeepsEveryAcknowledgedWriteWhenKilledUnderLoad) {
  constexpr int RoundsBeforeKill = 25;
  std::array<std::atomic<int>, Clients> rounds = {};
  std::atomic<int> writing = Clients;
  std::vector<std::jthread> writers = ForEachClient([&](int client) {
    const BackendClient user = LogIn(client);
    try {
      // The round is counted after both `Get` calls have returned, so `rounds` holds acknowledged
      // rounds and not the one in progress.
      for (;; ++rounds[client]) {
        const std::string id = std::to_string(rounds[client]);
        Upload(user, buckets::Scenes, user.id + "/" + id, id).Get();
        Update(user, tables::Scenes, {{"UserId", S(user.id)}, {"SceneId", S(SceneId(client, id))}},
               "SET ModTimeUTC = :t", {{":t", Decimal(id)}})
            .Get();
      }
    } catch (const std::runtime_error&) {
      // Expected once the program is killed. Before that it means that a write failed, which ends
      // the wait below and fails the check after it.
      --writing;
    }
  });
  const auto isBehind = [](const std::atomic<int>& done) { return done < RoundsBeforeKill; };
  while (writing == Clients && std::ranges::any_of(rounds, isBehind)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(writing, Clients);
  process->Stop(SIGKILL);
  // Joins the writers, so that `rounds` no longer changes while it is compared below.
  writers.clear();

  Start();
  for (int client = 0; client < Clients; ++client) {
    const BackendClient user = LogIn(client);
    const std::vector<Item> scenes =
        user.database.Query(Partition(tables::Scenes, "UserId-ModTimeUTC-index", "UserId", user.id))
            .Get()
            .items;
    // There may be more rows than counted rounds: a write can be stored just before the kill
    // without its answer arriving.
    ASSERT_GE(std::ssize(scenes), rounds[client]);
    for (int round = 0; round < rounds[client]; ++round) {
      const std::string id = std::to_string(round);
      // The index sorts by ModTimeUTC, which the writers set to the round number, so the position
      // in the list is the round.
      EXPECT_EQ(scenes[round].at("SceneId"), S(SceneId(client, id)));
      EXPECT_EQ(Download(user, buckets::Scenes, user.id + "/" + id).Get().body, ToBytes(id));
    }
  }
}

}  // namespace
}  // namespace test
