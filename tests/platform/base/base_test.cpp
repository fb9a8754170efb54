/*
 * Tests the basic helpers for files, text, Base64, tasks and logging, which do not depend on each
 * other here. File tests work in temporary folders that they fill themselves. Task tests follow
 * results, errors and cancellation through chains of continuations, and the log test attaches a
 * listener that logs in turn.
 */
#include <thread>

#include <gmock/gmock.h>

#include "platform/base/crypto.h"
#include "platform/base/files.h"
#include "platform/base/task.h"
#include "platform/base/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

using testing::ElementsAre;
namespace fs = std::filesystem;

TEST(Files, ReplacingMakesFoldersAndKeepsSecretsFromOthers) {
  const test::TempFolder folder;
  const Path file = folder / "a/b/secret";
  ReplaceFile(file, AsBytes("a much longer first text"));
  // The shorter text would leave a tail of the first if the file were overwritten in place. The
  // file already exists with wider access, so the permissions must be narrowed as well.
  ReplaceFile(file, AsBytes("second"), FileAccess::OwnerOnly);

  EXPECT_EQ(ReadTextFile(file), "second");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(folder / "missing"), std::nullopt);
  EXPECT_EQ(ReadFile(folder / "a"), std::nullopt);
}

TEST(Files, AFailedReplaceThrowsAndLeavesNoDraft) {
  const test::TempFolder folder;
  // A folder with content cannot be replaced by a file, so the call has to fail.
  fs::create_directories(folder / "taken/inside");
  EXPECT_THROW(ReplaceFile(folder / "taken", AsBytes("x")), std::system_error);
  // Only "taken" may remain; a leftover draft would be a second entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 1);
}

TEST(Files, OnlyPlainNamesPass) {
  using namespace std::string_view_literals;
  EXPECT_TRUE(IsPlainFileName("a..b.jpg"));
  // The sv suffix keeps the full length. As a plain C string, "a\0b" would end at the zero byte
  // and pass as "a".
  for (const auto name : {""sv, "."sv, ".."sv, "a/b"sv, "/a"sv, "a\\b"sv, "a\0b"sv}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
}

TEST(Text, SplittingKeepsEmptyPiecesButNoFinalLine) {
  EXPECT_THAT(Split("a,,b,", ','), ElementsAre("a", "", "b", ""));
  // A line break ends a line, so the last one opens no further piece, whereas the final comma
  // above does. The carriage return goes with its line break.
  EXPECT_THAT(SplitLines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
  EXPECT_THAT(SplitLines(""), ElementsAre());
}

TEST(Crypto, Base64RoundTripsEveryPaddingAndRefusesRubbish) {
  // Lengths 0 to 3 cover endings with no, two and one padding characters.
  for (const char* text : {"", "a", "ab", "abc"}) {
    EXPECT_EQ(FromBase64(ToBase64(AsBytes(text))), ToBytes(text));
  }
  EXPECT_EQ(ToBase64(AsBytes("ab")), "YWI=");
  for (const char* rubbish : {"YWI", "Y=I=", "====", "YW I"}) {
    EXPECT_EQ(FromBase64(rubbish), std::nullopt) << rubbish;
  }
}

TEST(Task, ResultsAndErrorsPassAlongAChainAcrossThreads) {
  const Promise<int> promise;
  const auto doubled = promise.GetTask().Then([](int value) { return 2 * value; });
  const auto failed = doubled.Then([](int) -> int { throw std::range_error("too far"); });
  // The function is skipped because its predecessor failed, and the error arrives with its type
  // intact.
  const auto after = failed.Then([](int value) { return value; });
  const std::jthread worker([&] { promise.Succeed(21); });

  EXPECT_EQ(doubled.Get(), 42);
  EXPECT_THROW(after.Get(), std::range_error);
  EXPECT_EQ(ErrorMessage(after.Errors().at(0)), "too far");
  // The promise has already succeeded, since `doubled` has its value, so the cancellation has no
  // effect.
  promise.Cancel();
  EXPECT_EQ(promise.GetTask().Get(), 21) << "the first outcome holds";
}

TEST(Task, ADroppedPromiseCancelsItsTask) {
  Task<int> task;
  {
    const Promise<int> promise;
    task = promise.GetTask().Then([](int value) { return value; });
    // The promise's own task and the continuation both count. The count is global, so a task left
    // running by another test would upset it.
    EXPECT_EQ(RunningTaskCount(), 2);
  }
  EXPECT_TRUE(task.IsCancelled());
  EXPECT_EQ(RunningTaskCount(), 0);
}

TEST(Log, AListenerThatLogsDoesNotRecurse) {
  const test::LogCapture log;
  std::string trace;
  const Log::Listener echo([&](const Log::Message& message) {
    trace = message.stackTrace;
    Log::Error("echo");
  });
  Log::Error("{} went wrong", "something");
  // "echo" is missing from the capture too: a message logged from within a listener reaches no
  // listener.
  EXPECT_THAT(log.All(), ElementsAre("something went wrong"));
  EXPECT_THAT(trace, testing::HasSubstr("base_test.cpp"));
}

}  // namespace
