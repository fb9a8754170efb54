/*
 * Converts between WAV files of 16-bit samples and sounds of floats from -1 to 1. Decoding finds
 * the format and data chunks by tag, checks the format, and scales the samples. Encoding writes a
 * header that already states the number of data bytes, then appends the samples, so whoever uses
 * WavHeader and AppendWavSamples separately must append exactly that many bytes.
 */
#include "platform/media/sound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/base/files.h"

namespace media {
namespace {

static_assert(std::endian::native == std::endian::little, "Fields are copied as they lie");

using Sample = std::int16_t;
constexpr float FullScale = 32768;
constexpr std::uint16_t Pcm = 1;
constexpr std::uint16_t ExtensibleFormat = 0xfffe;  // How some programs mark high rates.
constexpr std::uint32_t MinFrequency = 8000;
constexpr std::uint32_t MaxFrequency = 192'000;

// Copied to and from files as raw bytes, so the order, widths and lack of padding of the fields
// are the file layout. The same holds for Format.
struct ChunkHeader {
  char tag[4];
  std::uint32_t size;
};

struct Format {
  std::uint16_t coding;
  std::uint16_t channels;
  std::uint32_t frequency;
  std::uint32_t bytesPerSecond;
  std::uint16_t bytesPerFrame;
  std::uint16_t bitsPerSample;

  bool IsSupported() const {
    return (coding == Pcm || coding == ExtensibleFormat) && bitsPerSample == 8 * sizeof(Sample) &&
           (channels == 1 || channels == 2) && frequency >= MinFrequency &&
           frequency <= MaxFrequency;
  }
};

// The caller must make sure that at least sizeof(T) bytes are there.
template <class T>
T Read(ByteSpan bytes) {
  T value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

template <class T>
void Append(Bytes& file, const T& value) {
  file.resize(file.size() + sizeof value);
  std::memcpy(&file[file.size() - sizeof value], &value, sizeof value);
}

/// The contents of the first chunk with this tag, as far as they are there.
std::optional<ByteSpan> FindChunk(ByteSpan chunks, std::string_view tag) {
  while (chunks.size() >= sizeof(ChunkHeader)) {
    const ByteSpan rest = chunks.subspan(sizeof(ChunkHeader));
    const std::size_t size = Read<ChunkHeader>(chunks).size;
    // The stated size is cut to what is left, so a recording that breaks off still yields its
    // beginning.
    if (AsText(chunks).starts_with(tag)) return rest.first(std::min(size, rest.size()));
    // Chunks start on even offsets: one of 5 bytes is followed by a padding byte, and 6 are
    // skipped. Each round drops at least the header, so the loop ends even on sizes of zero.
    chunks = rest.subspan(std::min(size + size % 2, rest.size()));
  }
  return std::nullopt;
}

constexpr std::array<char, 4> WaveTag{'W', 'A', 'V', 'E'};

}  // namespace

std::optional<Sound> DecodeWav(ByteSpan file) {
  constexpr std::size_t ChunksStart = sizeof(ChunkHeader) + sizeof WaveTag;
  if (file.size() < ChunksStart || !AsText(file).starts_with("RIFF")) return std::nullopt;
  const auto formatChunk = FindChunk(file.subspan(ChunksStart), "fmt ");
  const auto data = FindChunk(file.subspan(ChunksStart), "data");
  // A longer format chunk, as the extensible form has, is fine: its first 16 bytes are the ones
  // read.
  if (!formatChunk || formatChunk->size() < sizeof(Format) || !data) return std::nullopt;
  const auto format = Read<Format>(*formatChunk);
  if (!format.IsSupported()) return std::nullopt;

  Sound sound{.frequency = static_cast<int>(format.frequency), .channels = format.channels};
  // Dividing before multiplying drops an incomplete last frame: 10 bytes of stereo hold 5 samples,
  // of which 4 are kept.
  sound.samples.resize(data->size() / sizeof(Sample) / format.channels * format.channels);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    // 16384 becomes 0.5, and -32768 becomes exactly -1.
    sound.samples[i] = Read<Sample>(data->subspan(i * sizeof(Sample))) / FullScale;
  }
  return sound;
}

std::optional<Sound> LoadWav(const Path& file) {
  const auto contents = ReadFile(file);
  return contents ? DecodeWav(*contents) : std::nullopt;
}

Bytes EncodeWav(const Sound& sound) {
  Bytes file = WavHeader(sound.frequency, sound.channels,
                         static_cast<std::uint32_t>(sound.samples.size() * sizeof(Sample)));
  AppendWavSamples(file, sound.samples);
  return file;
}

Bytes WavHeader(int frequency, int channels, std::uint32_t dataBytes) {
  // The RIFF size counts everything after its own chunk header: 4 + 16 + 16 = 36 bytes plus the
  // data. The whole header is 44 bytes long.
  constexpr std::uint32_t Framing = sizeof WaveTag + 2 * sizeof(ChunkHeader) + sizeof(Format);
  const auto bytesPerFrame = static_cast<std::uint16_t>(channels * sizeof(Sample));
  Bytes header;
  Append(header, ChunkHeader{{'R', 'I', 'F', 'F'}, Framing + dataBytes});
  Append(header, WaveTag);
  Append(header, ChunkHeader{{'f', 'm', 't', ' '}, sizeof(Format)});
  Append(header, Format{.coding = Pcm,
                        .channels = static_cast<std::uint16_t>(channels),
                        .frequency = static_cast<std::uint32_t>(frequency),
                        .bytesPerSecond = static_cast<std::uint32_t>(frequency) * bytesPerFrame,
                        .bytesPerFrame = bytesPerFrame,
                        .bitsPerSample = 8 * sizeof(Sample)});
  Append(header, ChunkHeader{{'d', 'a', 't', 'a'}, dataBytes});
  return header;
}

void AppendWavSamples(Bytes& file, std::span<const float> samples) {
  for (const float sample : samples) {
    // NaN would pass through the clamp, and converting it to an integer is undefined, so it is
    // written as silence.
    const float scaled = std::isnan(sample) ? 0 : sample * FullScale;
    // The positive side has one step less: 1.0 scales to 32768 and is held at 32767. Louder
    // samples are clipped instead of wrapping round.
    Append(file, static_cast<Sample>(std::clamp(scaled, -FullScale, FullScale - 1)));
  }
}

}  // namespace media
