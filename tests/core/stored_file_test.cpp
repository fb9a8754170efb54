/*
 * Pins down the byte formats that stored data depends on: the record header with its compression
 * and scrambling, checksums, flattened number arrays, CSV text and encoded preference strings.
 * Most tests save a value and load it back, or build bytes by hand and load those. The loader
 * takes no flags, so a record must describe itself through its header. Damaged input is expected
 * to load as nothing, to throw or to fall back to a default, depending on the kind of damage. The
 * preference tests also need a profile, because they go through stored settings.
 */
#include "core/stored_file.h"

#include <gmock/gmock.h>

#include "core/checksum.h"
#include "core/csv.h"
#include "core/flatten.h"
#include "core/scrambler.h"
#include "platform/base/text.h"
#include "tests/support/core_fixture.h"

namespace QV::Storage {
namespace {

using testing::ElementsAre;

using Lines = std::vector<std::string>;
// Repetition guarantees that compression makes the record shorter, so the compressed forms really
// are used.
const Lines Repetitive(50, "the same line again");

// Builds a record by hand: 32-bit words for the header and lengths, then the payload as it is.
Bytes Words(std::initializer_list<std::int32_t> words, std::string_view tail = {}) {
  Bytes bytes;
  for (const std::int32_t word : words) WriteInt32(bytes, word);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

TEST(StoredFile, EveryFormLoadsBack) {
  const test::TempFolder folder;
  for (const Flags flags :
       {Flags::Default, Flags::Compressed, Flags::CompressedFast, Flags::CompressedBest,
        Flags::Encrypted, Flags::CompressedEncrypted, Flags::Debug}) {
    // The same path is overwritten for each form, and LoadFile is not told which one it gets.
    SaveFile(Repetitive, folder / "record", flags);
    EXPECT_EQ(LoadFile<Lines>(folder / "record"), Repetitive) << static_cast<int>(flags);
  }
  EXPECT_FALSE(LoadFile<Lines>(folder / "missing"));
}

TEST(StoredFile, TheHeaderTellsWhatWasDone) {
  // Read as little-endian words this is 8, the bytes of header that follow, then the flags 3, then
  // the marker word.
  EXPECT_TRUE(ToHex(SaveToBytes(Repetitive, Flags::CompressedFast))
                  .starts_with("0800000003000000fe117677"));

  Bytes tooShortToShrink;
  SaveStreamBytes(AsBytes("abc"), tooShortToShrink, Flags::CompressedEncrypted);
  // Files on users' disks depend on the last three, scrambled, bytes.
  EXPECT_EQ(ToHex(tooShortToShrink), "0800000008000000fe11767703000000aa2abb");
}

TEST(StoredFile, RecordsFollowOneAnother) {
  Bytes stream;
  SaveStream(Repetitive, stream, Flags::CompressedEncrypted);
  SaveStreamBytes({}, stream, Flags::CompressedEncrypted);
  SaveStreamBytes(AsBytes("raw"), stream, Flags::Encrypted);

  InputStream input(stream);
  EXPECT_EQ(LoadStream<Lines>(input), Repetitive);
  // An empty record yields empty bytes, which differs from the nothing returned at the end of the
  // stream. Each load must consume exactly its own record, or the next one would start in the
  // wrong place.
  EXPECT_EQ(LoadStreamBytes(input), Bytes());
  EXPECT_EQ(LoadStreamBytes(input), ToBytes("raw"));
  EXPECT_FALSE(LoadStreamBytes(input));
}

TEST(StoredFile, ReadsOlderAndLongerHeaders) {
  for (const Bytes& record :
       {Words({0, 2}, "42"), Words({4, 0, 2}, "42"),
        Words({12, 0, Header::MagicValue, 99, 2}, "42"), ToBytes("rotS:ega42\n")}) {
    // The first word counts the header bytes before the length. With 0 the length follows at once,
    // with 4 there are flags as well, and with 12 an extra word, here 99, is skipped.
    EXPECT_EQ(LoadFromBytes<int>(record), 42) << ToHex(record);
  }
}

TEST(StoredFile, ForeignAndLyingRecordsLoadAsNothing) {
  const Bytes zlib = *ZlibCompress2(AsBytes("42"), 9);
  // Makes a compressed record that claims the given unpacked length; the true one is 2, for the
  // text "42".
  const auto stated = [&](std::int32_t length) {
    return Words({8, 1, Header::MagicValue, length, static_cast<int>(zlib.size())}, AsText(zlib));
  };
  // Shows that the hand-made record is good when the length is true, so the failures below come
  // from the length alone.
  ASSERT_EQ(LoadFromBytes<int>(stated(2)), 42);
  for (const Bytes& record :
       {Words({257}, std::string(300, '\0')), Words({8, 0, 1234, 2}, "42"), ToBytes("Storm..."),
        Words({8, 0, Header::MagicValue, INT32_MAX}, "42"), stated(1), stated(3),
        stated(INT32_MAX)}) {
    // The claims 1 and 3 miss the true length by one on either side. INT32_MAX must be turned down
    // as well, both as a plain and as an unpacked length.
    EXPECT_FALSE(LoadFromBytes<int>(record)) << ToHex(record);
  }
}

TEST(StoredFile, ARecordThatIsCutAnywhereLoadsAsNothing) {
  for (const Flags flags : {Flags::Default, Flags::CompressedEncrypted}) {
    const Bytes record = SaveToBytes(Repetitive, flags);
    // Tries every proper prefix, from no bytes at all to one byte short.
    for (std::size_t length = 0; length < record.size(); ++length) {
      EXPECT_FALSE(LoadBytesBytes(ByteSpan(record).first(length))) << length;
    }
  }
}

TEST(StoredFile, ANegativeLengthOrBadJsonIsAnError) {
  // Unlike a length that is too large, a negative one throws. In the next case the record is
  // intact and only its JSON is broken, so the parser's own error comes through.
  EXPECT_THROW(LoadBytesBytes(Words({8, 0, Header::MagicValue, -5})), std::runtime_error);
  EXPECT_THROW(LoadFromBytes<int>(Words({8, 0, Header::MagicValue, 1}, "{")), Json::Error);
}

TEST(Checksum, DigestsTextsInTheirEncodings) {
  // With false the letters are lowered first, so "ABC" gives the digest of "abc".
  EXPECT_EQ(ChecksumAsciiString("ABC", false), "900150983cd24fb0d6963f7d28e17f72");
  // These are the first four digest bytes, 90 01 50 98, read as a little-endian number.
  EXPECT_EQ(ChecksumAsciiStringUInt32("abc"), 0x98500190);
  // A character outside ASCII is digested as "?", so different accented texts can share a
  // checksum.
  EXPECT_EQ(ChecksumAsciiString("né", true), ChecksumBytes(AsBytes("n?")));
  EXPECT_EQ(ChecksumUTF8String("ÉЖ", false), ChecksumBytes(AsBytes("éж")));
  // The text is digested as UTF-16 with the low byte first, so U+0416 becomes 16 04.
  EXPECT_EQ(ChecksumUnicodeString("aЖ"), ChecksumBytes(Bytes{'a', 0, 0x16, 0x04}));
  EXPECT_TRUE(ChecksumBytes(AsBytes("abc"), HashAlgorithm::SHA256).starts_with("ba7816bf"));
  // Empty input gives an empty string and not the digest of zero bytes.
  EXPECT_EQ(ChecksumBytes({}), "");
}

TEST(Checksum, ModBase64FitsAFileName) {
  // Plain Base64 would be "+/8=". The slash becomes "-" because it would split a path, and the
  // padding is dropped. Inputs of one, two and three bytes cover each padding case on the way
  // back.
  EXPECT_EQ(BytesToModBase64(Bytes{0xFB, 0xFF}), "+-8");
  for (const Bytes& bytes : {Bytes{0xFF}, Bytes{0xFB, 0xFF}, Bytes{1, 2, 3}}) {
    EXPECT_EQ(ModBase64ToBytes(BytesToModBase64(bytes)), bytes);
  }
}

TEST(Flatten, KeepsTheOrderAndIgnoresARemainder) {
  // The fifth number has no partner and is dropped.
  EXPECT_THAT(FloatsToVector2s(std::array{1.f, 2.f, 3.f, 4.f, 5.f}),
              ElementsAre(Vec2(1, 2), Vec2(3, 4)));
  // Values go row by row, two to a row, so m01 lands at index 1 and m20 at index 4.
  EXPECT_THAT(Matrix2x3sToFloats(std::array{Matrix2x3{.m01 = 2, .m20 = 5}}),
              ElementsAre(0, 2, 0, 0, 5, 0));
  // RGB bytes carry no alpha, so the 4 is lost and 255 comes back.
  EXPECT_THAT(BytesToColor32sRGB(Color32sToBytesRGB(std::array{Rgba8{1, 2, 3, 4}})),
              ElementsAre(Rgba8{1, 2, 3, 255}));
}

TEST(Csv, SplitsPlainAndQuotedFields) {
  const std::pair<std::string_view, CsvRow> cases[] = {
      {"", {}},
      {"a,,b,", {"a", "", "b", ""}},
      {R"(a,"b,c","say ""hi""",)", {"a", "b,c", R"(say "hi")", ""}},
      {R"("",)", {"", ""}},
      {R"(,"""")", {"", "\""}},
      {R"("open,5" nail)", {"open,5", " nail"}},
      {R"("open,end)", {"\"open", "end"}},
  };
  // Text after a closing quote is kept, as in " nail". A quote that is never closed counts as an
  // ordinary character, so the comma behind it still splits.
  for (const auto& [line, fields] : cases) EXPECT_EQ(SplitCsvLine(line), fields) << line;
  // The byte order mark is dropped, all three line endings count, blank lines stay, and the final
  // line break adds no extra line.
  EXPECT_THAT(TextToLines("\uFEFFa\r\n\nb\rc\n"), ElementsAre("a", "", "b", "c"));
}

TEST(Csv, TheFirstFittingEntryGivesTheKeyedNumber) {
  EXPECT_EQ(GetMultiKeyedFloatValue("uk,us=4.5;2;b=3", 9, "US"), 4.5f);
  // An entry without a key fits any key, so 2 wins before "b=3" is reached; the empty entry is
  // passed over.
  EXPECT_EQ(GetMultiKeyedFloatValue("a=1;;2;b=3", 9, "b"), 2);
  EXPECT_EQ(GetMultiKeyedFloatValue("a=1", 9, "c"), 9);
  // A fitting entry whose number cannot be read gives 0, not the default 9.
  EXPECT_EQ(GetMultiKeyedFloatValue("a=x", 9, "a"), 0);
}

using StoredString = test::CoreFixture;

TEST_F(StoredString, SurvivesARestartButNoTampering) {
  for (const bool extended : {false, true}) {
    for (const std::string value : {"", "plain+text~", "Grüße 😀"}) {
      SetEncodedPlayerPrefString("pref", "key", value, extended);
      profile.Restart();
      EXPECT_EQ(GetEncodedPlayerPrefString("pref", "key", "default", extended), value);
      // The key is part of the encoding, so asking with another one gives the default and not the
      // stored text.
      EXPECT_EQ(GetEncodedPlayerPrefString("pref", "other", "default", extended), "default");

      std::string altered = EncodeStoredString("key", value, extended);
      EXPECT_THAT(altered, testing::Not(testing::HasSubstr("plain")));
      // Picks a character that is sure to differ from the present one, so the text is really
      // altered.
      altered[0] = altered[0] == 'a' ? 'b' : 'a';
      EXPECT_EQ(DecodeStoredString(altered, "key", "default", extended), "default");
    }
  }
  EXPECT_EQ(GetEncodedPlayerPrefString("missing", "key", "default"), "default");
}

TEST_F(StoredString, DependsOnTheKeyOfTheSettings) {
  const std::string encoded = EncodeStoredString("key", "value");
  // Changed after encoding, so the old text no longer decodes and the default is returned.
  host::CurrentSettings().Set("storage.scramble_key", "operator");
  EXPECT_EQ(DecodeStoredString(encoded, "key", "default"), "default");
}

}  // namespace
}  // namespace QV::Storage
