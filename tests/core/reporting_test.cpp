// The log files, error reports and crash bookkeeping.

#include <gmock/gmock.h>

#include "core/crash_report.h"
#include "core/log_recorder.h"
#include "core/report.h"
#include "core/storage.h"
#include "core/stored_file.h"
#include "tests/support/core_fixture.h"

namespace QV {
namespace {

using Storage::Folder;
using testing::AllOf;
using testing::Contains;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Keeps what the crash reporter is given, with each key and value joined by "=", so that a test
// can compare content and order together.
struct RecordingReporter : CrashReporter {
  void AddLogLine(const std::string& line) override { lines.push_back(line); }
  void SetCustomKey(const std::string& key, const std::string& value) override {
    keys.push_back(key + "=" + value);
  }
  std::vector<std::string> lines, keys;
};

// The upload hook reads each package at once but holds back the answer. An upload therefore stays
// in progress until the test calls finishUpload, which makes overlapping uploads repeatable.
class Logs : public test::CoreFixture {
 protected:
  Logs() {
    Hooks::Current().uploadLogs = [this](const Path& package, UploadedLogsCallback done) {
      packages.push_back(Storage::LoadFile<LogFilePackage>(package).value());
      finishUpload = std::move(done);
    };
  }
  void Upload() {
    // An upload without a key is noted as "failed", so answers shows both the outcome and the
    // order of the callbacks.
    LogRecorder::UploadLogsToS3([this](auto key) { answers.push_back(key.value_or("failed")); });
  }

  std::vector<LogFilePackage> packages;
  UploadedLogsCallback finishUpload;
  std::vector<std::string> answers;
};

TEST_F(Logs, AFileHasAHeaderAndTimedLines) {
  Log::Warning("careful");
  Log::Error("broken");
  // Close hands back the path of the finished file, and what is logged afterwards must not reach
  // it.
  const Path file = *LogRecorder::Close();
  Log::Info("too late");

  EXPECT_THAT(file.filename().string(), testing::MatchesRegex("ZKLog_[0-9_-]{23}\\.txt"));
  // The stack trace follows its error line directly, and the time stamp has ten characters of date
  // and twelve of time.
  EXPECT_THAT(*ReadTextFile(file),
              AllOf(StartsWith("Date: "), HasSubstr("\nVersion: 2.0.76 (20076)\nBranch: live\n"),
                    ContainsRegex("\n[0-9/]{10} [0-9:.]{12}: careful\n"),
                    HasSubstr(": ERROR: broken\n" + LogRecorder::GetLastStackTrace()),
                    Not(HasSubstr("too late"))));
}

TEST_F(Logs, OnlySixFilesAreKept) {
  // Starts from an empty folder so that the eight files below are the only leftovers. They exceed
  // the limit before Open runs, so Open has to do the pruning.
  Storage::DeleteAllFiles(Folder::Logs);
  for (int i = 0; i < 8; ++i) {
    ReplaceFile(Storage::GetFilePath(Folder::Logs, std::to_string(i)), {});
  }
  LogRecorder::Open();
  EXPECT_EQ(Storage::GetFileNameList(Folder::Logs).size(), LogRecorder::MaxLogs);
}

TEST_F(Logs, ErrorsReachTheCloudNowAndTheCrashReporterOnceItIsReady) {
  std::vector<std::string> events;
  Hooks::Current().eventError = [&](const std::string& message, const std::string& stack) {
    EXPECT_THAT(stack, Not(IsEmpty()));
    events.push_back(message);
  };
  // Assert returns its condition, so callers can branch on it. Only the false one is reported,
  // under "Assert" when no message is given.
  EXPECT_TRUE(Report::Assert(true, "fine"));
  EXPECT_FALSE(Report::Assert(false));
  Report::Error("later", "Tag");
  // No frame has been stepped yet, so the cloud hook must be called directly and not from a queue.
  EXPECT_THAT(events, ElementsAre("Assert", "later"));

  const auto reporter = std::make_shared<RecordingReporter>();
  LogRecorder::CrashlyticsIsInitialized(reporter);
  Log::Info("mirrored");
  StepFrames();
  // Errors from before the reporter existed are handed over as keys, in their order. Log lines are
  // not replayed: only the one written afterwards arrives.
  EXPECT_THAT(reporter->keys, ElementsAre("ErrorMessage=Assert", "ErrorMessage=later"));
  EXPECT_THAT(reporter->lines, ElementsAre(HasSubstr("mirrored")));
}

TEST_F(Logs, AnUploadCarriesTheUserAndASecondOneIsTurnedDown) {
  Hooks::Current().signedInUser = [] { return LogAuthor{"ada", {"192.0.2.1", "Turin"}}; };
  Hooks::Current().requestGeoloc = [](auto) { ADD_FAILURE() << "The place is known"; };
  Upload();
  // The first upload is still waiting for finishUpload, so this one is answered "failed" at once
  // and produces no package.
  Upload();
  EXPECT_THAT(answers, ElementsAre("failed"));
  ASSERT_EQ(packages.size(), 1);
  EXPECT_THAT(packages[0].contents,
              Contains(AllOf(HasSubstr("Username: ada"), HasSubstr("Turin"))));

  finishUpload("key");
  EXPECT_THAT(answers, ElementsAre("failed", "key"));
  EXPECT_FALSE(LogRecorder::IsUploadLogsInProgress());
  EXPECT_TRUE(LogRecorder::Close()) << "Recording goes on";
}

TEST_F(Logs, WithoutFilesNothingIsUploaded) {
  // The log files vanish while the place is being looked up, so the upload has to cope with an
  // empty folder after that answer. It must also clear its progress flag, or later uploads would
  // be turned down.
  Hooks::Current().requestGeoloc = [](auto done) {
    Storage::DeleteAllFiles(Folder::Logs);
    done(std::nullopt);
  };
  Upload();
  EXPECT_THAT(answers, ElementsAre("failed"));
  EXPECT_THAT(packages, IsEmpty());
  EXPECT_FALSE(LogRecorder::IsUploadLogsInProgress());
}

TEST_F(Logs, AfterACrashTheyGoUpOnceTheTunerIsReady) {
  // Imitates the mark that an earlier run left in the preferences. The check alone sends nothing;
  // the upload waits over frames until the tuner reports ready.
  host::Prefs().SetString("crashVal", "crashed");
  CrashReport::CheckForCrashLogOnStart();
  StepFrames();
  EXPECT_THAT(packages, IsEmpty());
  Hooks::Current().isAutoTunerReady = [] { return true; };
  StepFrames();
  EXPECT_EQ(packages.size(), 1);
}

TEST_F(Logs, LosingFocusSendsThemOnlyInsideARiskySection) {
  // The tuner is ready from the start, so the crash key is the only difference between the two
  // focus losses.
  Hooks::Current().isAutoTunerReady = [] { return true; };
  CrashReport::CheckForCrashLogOnFocusLoss();
  EXPECT_THAT(packages, IsEmpty());
  CrashReport::SetCrashKey("Gallery_Culling");
  CrashReport::CheckForCrashLogOnFocusLoss();
  EXPECT_EQ(packages.size(), 1);
}

TEST(Crashes, AreCountedOnceByTheNextRun) {
  const test::TempProfile profile;
  // Each call plays one run of the app with its own world, while the profile outside keeps the
  // preferences between runs. Run one ends without SetCrashExitApp, so run two reports a crash and
  // counts 1. Run two exits cleanly, so run three reports none and the count stays 1.
  const auto run = [](bool exitsCleanly) {
    const engine::World world;
    CrashReport::SetCrashEnteredApp();  // Focus may come before the check.
    CrashReport::CheckForCrashLogOnStart();
    const bool crashed = LogRecorder::DidCrash();
    const auto [count, time] = LogRecorder::GetCrashStats();
    if (exitsCleanly) CrashReport::SetCrashExitApp();
    return std::tuple(crashed, count, time > 0);
  };
  EXPECT_EQ(run(false), std::tuple(false, 0, false));
  EXPECT_EQ(run(true), std::tuple(true, 1, true));
  EXPECT_EQ(run(true), std::tuple(false, 1, true));
}

}  // namespace
}  // namespace QV
