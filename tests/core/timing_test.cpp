// Deferred calls, downloads, metrics and clocks.

#include <cstdlib>
#include <thread>

#include <gmock/gmock.h>

#include "core/hooks.h"
#include "core/lambda_delay.h"
#include "core/long_time.h"
#include "core/math_util.h"
#include "core/metrics.h"
#include "core/www_downloader.h"
#include "platform/base/files.h"
#include "platform/engine/time.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_server.h"

namespace QV {
namespace {

using test::Reply;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Key;
using testing::Not;
using testing::StartsWith;

class Delay : public test::CoreFixture {
 protected:
  // Makes a callback that only records its name, so the order of deferred calls can be read from
  // the list.
  auto Note(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
  void Await(const Task<int>& task) {
    LambdaDelay::Await(task, [this](const int* result, std::exception_ptr error) {
      // A result, an error, or neither of them; the last is noted as "absent".
      calls.push_back(result ? std::to_string(*result) : error ? ErrorMessage(error) : "absent");
    });
  }
  // Empties the list as well, so that each check sees only the calls since the previous one.
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
};

TEST_F(Delay, EachCallComesInItsFrame) {
  bool flag = false;
  LambdaDelay::Frames(2, Note("two frames"));
  LambdaDelay::Frames(-3, Note("no frames"));
  LambdaDelay::Seconds(0, Note("no seconds"));
  LambdaDelay::Seconds(0.1f, Note("seconds"));
  LambdaDelay::EndOfFrame(Note("end"));
  LambdaDelay::Until([&] { return flag; }, Note("until"));
  LambdaDelay::While([&] { return flag; }, Note("while"));
  // A frame count of zero or less and a While whose condition is already false run at once. Zero
  // seconds still waits for the next frame.
  EXPECT_THAT(TakeCalls(), ElementsAre("no frames", "while"));
  StepFrames();
  EXPECT_THAT(TakeCalls(), ElementsAre("no seconds", "end"));
  StepFrames();
  EXPECT_THAT(TakeCalls(), ElementsAre("two frames"));
  flag = true;
  StepFrames(6);
  // The flag is seen in the first of these frames, while 0.1 seconds takes longer to pass, so
  // "until" comes first.
  EXPECT_THAT(TakeCalls(), ElementsAre("until", "seconds"));
}

TEST_F(Delay, OtherThreadsReachTheMainThreadInOrder) {
  const std::thread::id main = std::this_thread::get_id();
  std::thread([&] {
    LambdaDelay::CallFromMainThread([&] {
      EXPECT_EQ(std::this_thread::get_id(), main);
      // Queued while the queue is being worked off, so it lands behind "second". The exception
      // that follows ends only this callback, and the others still run.
      LambdaDelay::CallFromMainThread(Note("nested"));
      throw std::runtime_error("This ends only one call");
    });
    LambdaDelay::CallFromMainThread(Note("second"));
  }).join();
  // The thread has been joined, so both calls are queued by now, yet none may run before a frame
  // is stepped on the main thread.
  EXPECT_THAT(calls, IsEmpty());
  StepFrames();
  EXPECT_THAT(calls, ElementsAre("second", "nested"));
}

TEST_F(Delay, AwaitPassesOnEveryOutcome) {
  const auto error = [](const char* text) {
    return std::make_exception_ptr(std::runtime_error(text));
  };
  const Promise<int> failing, cancelled, silent;
  Await({});
  Await(Task<int>::Faulted(error("early")));
  Await(Task<int>::Succeeded(7));
  for (const Promise<int>& promise : {failing, cancelled, silent}) Await(promise.GetTask());
  // An empty task and one that has already failed are answered at once, while the finished 7
  // arrives only with later frames.
  EXPECT_THAT(TakeCalls(), ElementsAre("absent", "early"));
  StepFrames(2);
  EXPECT_THAT(TakeCalls(), ElementsAre("7"));

  // Created only now, so a message about the "early" failure cannot enter the count below.
  const test::LogCapture log;
  // Of several errors only the first is passed on. A cancelled task and one that fails with an
  // empty list still end in an error with a text, so no awaiting caller is left without an answer.
  failing.Fail({error("first"), error("second")});
  cancelled.Cancel();
  silent.Fail(std::vector<std::exception_ptr>());
  LambdaDelay::Await(failing.GetTask(), Note("ended"));
  StepFrames();
  // "ended" comes before "first" although its Await was made later: that task had already failed
  // when it was called.
  EXPECT_THAT(TakeCalls(), ElementsAre("ended", "first", "AWSCancelled", "The task failed"));
  EXPECT_THAT(log.Failures(), Contains(StartsWith("Exception thrown by task of type")).Times(2));
}

class Downloads : public test::CoreFixture {
 protected:
  /// The app's clock stands still, so no timeout can run out however slow the machine is.
  void WaitFor(const std::function<bool()>& condition) {
    while (!condition()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      world.Step(0);
    }
  }

  test::LogCapture log;
};

TEST_F(Downloads, AFileIsReplacedOnlyByAGoodAnswer) {
  test::LoopbackServer server({Reply::Ok("abc"), Reply::Status(404, "gone"), Reply::Ok("abc")});
  const auto download = [&](const Path& file) {
    std::optional<std::string> outcome;
    WWWDownloader::DownloadAndChecksumFile(server.Url("/a/b/?token=secret"), file,
                                           [&](auto md5) { outcome = md5.value_or("failed"); });
    // Must not return before the callback has run, because the callback writes to the local
    // outcome by reference.
    WaitFor([&] { return outcome.has_value(); });
    return *outcome;
  };
  const Path file = profile.Root() / "download";
  EXPECT_EQ(download(file), "900150983cd24fb0d6963f7d28e17f72");
  // The 404 leaves the earlier file untouched. The next call gets a good answer, but its target
  // lies below a regular file and cannot be created, so it fails too.
  EXPECT_EQ(download(file), "failed");
  EXPECT_EQ(download(file / "below a file"), "failed");
  EXPECT_EQ(ReadTextFile(file), "abc");
  // The name in the log is the last part of the path, without the trailing slash or the query, so
  // the token stays out of the log.
  EXPECT_THAT(log.All(), Contains(StartsWith("Download error for b: ")));
  EXPECT_THAT(log.All(), Not(Contains(HasSubstr("secret"))));
}

TEST_F(Downloads, AStalledServerGetsFiveTriesWithDoublingTimeouts) {
  test::LoopbackServer server({Reply::Hang()});
  std::optional<float> gaveUpAt;
  WWWDownloader::DownloadBytes(
      server.Url("/slow"),
      [&](const std::optional<Bytes>& bytes) {
        EXPECT_FALSE(bytes);
        gaveUpAt = engine::Time::Unscaled();
      },
      WWWDownloader::DownloadType::searchImage);
  while (!gaveUpAt) StepFrames();
  // The timeouts add up to 31 seconds on the app's clock. Five tries mean four retries, which is
  // why the message is expected four times.
  EXPECT_NEAR(*gaveUpAt, 1 + 2 + 4 + 8 + 16, 0.2);
  EXPECT_THAT(log.All(), Contains("Retrying download from slow").Times(4));
}

TEST_F(Downloads, ProgressEarnsMoreTime) {
  // Promises ten bytes but sends five, so the download makes progress without ever being complete.
  test::LoopbackServer server({Reply{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf."}});
  // Any progress is enough here, so it does not matter when the bytes arrive.
  WWWDownloader::CurrentPatience() = {.Timeout = 1, .ProgressToExtend = 0};
  bool done = false;
  WWWDownloader::DownloadText(server.Url("/big"), [&](const auto&) { done = true; });
  StepFrames(8 * 60);
  EXPECT_FALSE(done);
  EXPECT_THAT(log.All(), Contains(StartsWith("Extended www download from big")).Times(3));
}

class Measuring : public test::CoreFixture {
 protected:
  // The world is stepped before Update, so Update sees the length of the frame that has just
  // passed.
  void Frames(int mode, std::string_view name, std::initializer_list<float> seconds) {
    for (const float length : seconds) {
      world.Step(length);
      Metrics::Update(mode, name);
    }
  }
};

TEST_F(Measuring, HitchesAndFirstFramesDoNotCountTowardTheRate) {
  // Only the last Home frame counts, giving 1 / 0.020 = 50 and a counted time of 0.02. The 0.040
  // is a hitch and the frames before it are opening ones; Studio has two frames in all and yields
  // no entry.
  Frames(0, "Home", {0.016f, 0.017f, 0.040f, 0.020f});
  Frames(1, "Studio", {0.016f, 0.016f});
  auto results = Metrics::GetResults();
  EXPECT_THAT(results, ElementsAre(Key("Home"), Key("Home_MTUM"), Key("Home_MUM"), Key("Home_T")));
  EXPECT_FLOAT_EQ(results["Home"], 50);
  EXPECT_FLOAT_EQ(results["Home_T"], 0.02f);
  // Fetching the results also clears them, so a second fetch no longer holds Home_T.
  EXPECT_THAT(Metrics::GetResults(), Not(Contains(Key("Home_T"))));
}

TEST_F(Measuring, MemoryWaitsUntilItIsSafeAndRemembersACleanUp) {
  Hooks::Current().safeToCheckMemory = [] { return false; };
  Frames(4, "Pose", {0.02f, 0.02f, 0.02f});
  // While the hook says no, the rate and time are still measured and only the memory entries are
  // left out.
  EXPECT_THAT(Metrics::GetResults(), ElementsAre(Key("Pose"), Key("Pose_T")));

  // On a device of 1 MB the clean-up sees memory use above the whole, a ratio over 1. The device
  // then grows to 1,000,000 MB, so a value above 1 can only be the remembered one.
  host::CurrentSettings().Set("device.memory_mb", "1");
  Metrics::UpdateCleanupMem();
  host::CurrentSettings().Set("device.memory_mb", "1000000");
  Hooks::Current().safeToCheckMemory = [] { return true; };
  Frames(0, "Home", {0.02f, 0.02f, 0.02f});
  EXPECT_GT(Metrics::GetResults()["Home_MTUM"], 1);
}

TEST_F(Measuring, BlendDtFollowsItsSeries) {
  // Sets the frame time that the blends below work with. Their results are exact binary fractions,
  // such as 25/64 = 0.390625, so the floats can be compared for equality.
  world.Step(0.25f);
  EXPECT_EQ(MathUtil::BlendDt(1, 0, 2, 0), 0.390625f);
  EXPECT_EQ(MathUtil::BlendDt(1, 0, 4, 0), 0.75f);
  EXPECT_EQ(MathUtil::BlendDt(1, 0, 4, 0.25f), 1);
  EXPECT_EQ(MathUtil::BlendDt(1, 0, 8, -1), 1);
}

TEST(LongTime, ReadsAndWritesItsFixedFormats) {
  using namespace LongTime;
  constexpr std::int64_t Moment = 1614877567089;
  EXPECT_EQ(ConvertDateTimeToISO8601String(ToDateTime(Moment)), "2021-03-04T17:06:07.0890000Z");
  EXPECT_EQ(ToDateTimeMSString(ToDateTime(Moment)), "03/04/2021 17:06:07.089");
  // The second text is the same moment in a zone five and a half hours ahead: 22:36 less 5:30 is
  // 17:06.
  for (const char* text : {"2021-03-04T17:06:07.0890000Z", "2021-03-04T22:36:07.089+05:30",
                           "03/04/2021 17:06:07.089"}) {
    EXPECT_EQ(ToLongTime(text), Moment) << text;
  }
  // The month comes first, so this is the second of January, one day after the epoch.
  EXPECT_EQ(ToLongTime("1/2/1970"), PerDay);
  for (const char* text : {"", "02/30/2021", "2021-03-04 later"}) EXPECT_FALSE(ToLongTime(text));
  // In ticks of 100 ns this is -1.9 ms, so the fraction is cut toward zero; rounding down would
  // give -2.
  EXPECT_EQ(ToLongTime(DateTime(TimeSpan(-19'000))), -1);
  // The largest value must not wrap round into the past.
  EXPECT_GT(ToDateTime(INT64_MAX), GetDateTimeNow());
}

TEST(LongTime, FollowsTheLocalZoneInQuarterHours) {
  // In this variable, a zone east of Greenwich has a negative sign.
  const std::pair<const char*, int> zones[] = {
      {"AAA-5:45", 345}, {"AAA+0:07", -15}, {"AAA-0:06", 0}, {"AAA-2", 120}};
  for (const auto& [zone, minutes] : zones) {
    setenv("TZ", zone, true);
    // Offsets are rounded down to a quarter hour, not to the nearest: seven minutes west becomes
    // -15, while six minutes east becomes 0.
    EXPECT_EQ(LongTime::GetLocalUTCOffsetMinutes(), minutes) << zone;
  }
  // The last zone of the loop is still set, two hours ahead. Midnight of the second day, 24 hours,
  // becomes 26, and hour 23 is shown as 01:00 on the next day.
  EXPECT_EQ(LongTime::ToLongTimeLocal(1970, 1, 2), 26 * LongTime::PerHour);
  EXPECT_EQ(LongTime::ToLocalDateTimeString(23 * LongTime::PerHour, false), "01/02/1970 01:00");
  // The variable belongs to the whole process, so it is removed before other tests read the local
  // time.
  unsetenv("TZ");
}

}  // namespace
}  // namespace QV
