/*
 * Checks the WAV code byte by byte: the exact output of EncodeWav, and how DecodeWav copes with
 * extra chunks, cut data and unusable headers.
 */
#include "platform/media/sound.h"

#include <gmock/gmock.h>

#include "platform/base/text.h"

namespace media {
namespace {

using testing::ElementsAre;

// Samples outside -1 to 1 are held at the limit, so -1.5 gives the same 0080 as -1.
TEST(Wav, IsWrittenAsPlainPcmThatNeverWrapsRound) {
  // clang-format off
  EXPECT_EQ(ToHex(EncodeWav({48000, 2, {1, -1, 0.5, -1.5}})),
            "52494646" "2c000000" "57415645"
            "666d7420" "10000000" "0100" "0200" "80bb0000" "00ee0200" "0400" "1000"
            "64617461" "08000000" "ff7f" "0080" "0040" "0080");
  // clang-format on
}

TEST(Wav, IsReadPastOtherChunksAndUpToWhereItIsCut) {
  Bytes file = EncodeWav({22050, 2, {0.25, -0.5, 0.75, 0}});
  // A chunk of odd size is followed by a padding byte that its size of 1 leaves out.
  const Bytes oddChunk{'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x', 0};
  // Offset 36 lies between the format chunk and the data chunk.
  file.insert(file.begin() + 36, oddChunk.begin(), oddChunk.end());
  // The last sample is now incomplete, and 0.75 goes with it, because only whole stereo frames are
  // kept.
  file.pop_back();

  const Sound sound = DecodeWav(file).value();
  EXPECT_EQ(sound.frequency, 22050);
  EXPECT_THAT(sound.samples, ElementsAre(0.25, -0.5));
}

TEST(Wav, IsRefusedWhenItsFormatIsOfNoUse) {
  EXPECT_FALSE(DecodeWav(WavHeader(48000, 0, 0)));
  EXPECT_FALSE(DecodeWav(WavHeader(0, 1, 0)));
  EXPECT_FALSE(DecodeWav(Bytes(44)));
  const Bytes header = WavHeader(48000, 1, 0);
  EXPECT_FALSE(DecodeWav(ByteSpan(header).first(30)));
  EXPECT_TRUE(DecodeWav(header));
}

}  // namespace
}  // namespace media
