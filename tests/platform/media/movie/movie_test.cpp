/*
 * Writes movies with Mp4Recorder, joins them to a voice with MergeMovieAndVoice, and inspects the
 * results through the support helpers as well as MovieReader. A counting movie carries its number
 * in each frame, so a test can tell which frame came back. The fixture supplies a folder and paths
 * but writes no file itself, and a path left unwritten is part of some cases.
 */
#include "platform/base/files.h"
#include "platform/media/movie/merge.h"
#include "platform/media/movie/movie_reader.h"
#include "tests/platform/media/movie/counting_movie.h"
#include "tests/support/matchers.h"
#include "tests/support/movies.h"
#include "tests/support/temp_folder.h"

namespace media {
namespace {

using namespace test;

constexpr std::int64_t Millisecond = 1'000'000;

class Movies : public testing::Test {
 protected:
  // Stays first, because members are initialised in order of declaration and the paths below are
  // built from it.
  TempFolder folder;
  // The colon and the space would trip code that takes a path for a URL or splits it at spaces.
  const Path movie = folder / "a: movie.mov";
  const Path voice = folder / "voice.wav";
  const Path merged = folder / "merged.mov";
};

TEST_F(Movies, AreStandardFilesWithEveryFrameUprightAndInItsColours) {
  WriteCountingMovie(movie, 120);
  EXPECT_EQ(Probe(movie, "stream=codec_name,width,height,pix_fmt,color_range,color_space"),
            "h264 96 64 yuv420p tv bt709");
  EXPECT_EQ(Probe(movie, "stream=r_frame_rate:format=duration"), "30/1 4.000000");
  const std::string bytes = ReadTextFile(movie).value();
  // With the index ahead of the media data, a player can start before it has the whole file.
  EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));

  const std::vector<Picture> frames = DecodeFrames(movie);
  ASSERT_EQ(frames.size(), 120u);
  for (int i = 0; i < 120; ++i) {
    EXPECT_EQ(NumberOn(frames[i]), i);
    EXPECT_THAT(frames[i], IsLopsided(5));
  }
}

TEST_F(Movies, KeepAPhotoFaithful) {
  const std::vector<Picture> frames = SwayingPortrait(8);
  Mp4Recorder recorder(movie, {.size = frames[0].Size()});
  for (int i = 0; i < 8; ++i) recorder.CommitFrame(frames[i].pixels, i * 33 * Millisecond);
  EXPECT_GT(Psnr(DecodeFrames(recorder.FinishWriting().Get()).at(5), frames[5]), 33);
}

TEST_F(Movies, TakeOddSizesAndTheUnevenTimesOfALiveRecording) {
  {
    Mp4Recorder recorder(movie, {.size = {65, 33}});
    // Times count from the first, 500. The second 517 and the 510 do not move forward and leave no
    // packet, so 0, 17, 100 and 150 ms remain. The last frame lasts as long as the step before it,
    // 50 ms, which makes 200.
    for (const int time : {500, 517, 517, 510, 600, 650}) {
      recorder.CommitFrame(Lopsided(65, 33).pixels, time * Millisecond);
    }
    EXPECT_THROW(recorder.CommitFrame({}, 0), std::invalid_argument);
    recorder.FinishWriting();
  }
  EXPECT_EQ(Probe(movie, "packet=pts_time:format=duration"),
            "0.000000 0.017000 0.100000 0.150000 0.200000");
  // Each odd side loses a pixel, since yuv420p stores colour at half the width and height.
  EXPECT_EQ(DecodeFrames(movie).at(0).Size(), IVec2(64, 32));
  EXPECT_THAT(DecodeFrames(movie).at(0), IsLopsided(5));
}

TEST_F(Movies, ThatFailOrAreAbandonedLeaveNoFile) {
  const Picture frame = Lopsided(32, 32);
  // One file has no folder to go in, the other gets no frames. Both failures must surface from the
  // finished task, not from CommitFrame.
  const std::pair<Path, int> failures[] = {{folder / "no/folder.mp4", 50}, {movie, 0}};
  for (const auto& [file, frameCount] : failures) {
    Mp4Recorder recorder(file, {.size = frame.Size()});
    for (int i = 0; i < frameCount; ++i) recorder.CommitFrame(frame.pixels, i * Millisecond);
    EXPECT_THROW(recorder.FinishWriting().Get(), std::runtime_error);
  }
  // The temporary recorder dies at the end of this statement without FinishWriting, which abandons
  // the movie.
  Mp4Recorder(movie, {.size = frame.Size()}).CommitFrame(frame.pixels, 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Root()));
}

TEST_F(Movies, GetAVoiceThatIsInStepAndEndsWithThem) {
  WriteCountingMovie(movie, 60);
  // Whatever the voice's rate, the click must stay at 1.5 seconds and the sound must end with the
  // pictures, at 60 / 30 = 2 seconds.
  for (const int frequency : {48000, 22050}) {
    ReplaceFile(voice, EncodeWav(Click(1.5, 3, frequency)));
    MergeMovieAndVoice(movie, voice, merged);

    EXPECT_EQ(Probe(merged, "stream=codec_name,start_time,duration"),
              "h264 0.000000 2.000000 aac 0.000000 2.000000");
    EXPECT_NEAR(LoudestMoment(DecodeSound(merged)), 1.5, 0.005);
    EXPECT_NEAR(LoudestMoment(MovieReader(*ReadFile(merged)).ReadSound()), 1.5, 0.005);
  }
  // Exact equality holds only if merging leaves the pictures as they were; encoding them again
  // would lose detail.
  EXPECT_EQ(DecodeFrames(merged), DecodeFrames(movie));
}

TEST_F(Movies, StaySilentWithoutAVoiceAndRefuseDamagedInput) {
  WriteCountingMovie(movie, 10);
  // No voice file has been written yet, and that is no error: the result has just the video
  // stream.
  MergeMovieAndVoice(movie, voice, merged);
  EXPECT_EQ(Probe(merged, "stream=codec_name,nb_read_frames"), "h264 10");

  const auto before = ReadFile(merged);
  ReplaceFile(voice, AsBytes("not a sound"));
  EXPECT_THROW(MergeMovieAndVoice(movie, voice, merged), std::runtime_error);
  // An absent voice is allowed, so the refusal here comes from the text given as the movie.
  EXPECT_THROW(MergeMovieAndVoice(voice, folder / "absent.wav", merged), std::runtime_error);
  EXPECT_EQ(ReadFile(merged), before);
}

TEST_F(Movies, AreReadForwardsAndBackwards) {
  const Bytes file = ReadFile(WriteCountingMovie(movie, 30)).value();
  MovieReader reader(file);
  EXPECT_EQ(reader.FrameCount(), 30);
  EXPECT_DOUBLE_EQ(reader.Seconds(), 1);
  // At 30 frames a second, 0.03 falls before frame 1, 0.5 is frame 15, and 9 is past the end and
  // stays on the last frame. Going on to 0.1 then has to move backwards.
  for (const auto& [time, number] : {std::pair{0.03, 0}, {0.5, 15}, {9, 29}, {0.1, 3}}) {
    reader.MoveTo(time);
    EXPECT_EQ(reader.Frame(), number);
    EXPECT_EQ(NumberOn(reader.FramePicture()), number);
    EXPECT_THAT(reader.FramePicture(), IsLopsided(5));
  }
  EXPECT_THROW(MovieReader(Bytes(file.begin(), file.begin() + 200)), std::runtime_error);
}

}  // namespace
}  // namespace media
