/*
 * Makes small movies and sounds with known properties, and measures or decodes results so that
 * tests can compare them. Pictures are warped from the first portrait and sounds are computed
 * sample by sample. Files are read back by running ffprobe and ffmpeg as separate programs, whose
 * output RunProgram collects.
 */
#include "tests/support/movies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include <fmt/ranges.h>

#include "platform/base/text.h"
#include "tests/support/pictures.h"

namespace test {
namespace {

constexpr double FullTurn = 2 * std::numbers::pi;

constexpr Vec2 FaceCentre{265, 385};
constexpr float FaceRadius = 170;
constexpr Vec2 Sway{12, 6};

Rgba8 SampleBilinear(const Picture& picture, Vec2 place) {
  // The place (10.25, 4.5) becomes pixel (10, 4) and the remainder (0.25, 0.5): columns are mixed
  // 75 to 25, then rows half and half. The pixels one to the right and one row on are read too, so
  // the place must leave room for them.
  const IVec2 low = place;
  const Vec2 between = place - Vec2(low);
  const auto at = [&](int dx, int dy) {
    const Rgba8 pixel = picture.At(low.x + dx, low.y + dy);
    return Vec3(pixel.r, pixel.g, pixel.b);
  };
  const glm::u8vec3 color = glm::round(glm::mix(
      glm::mix(at(0, 0), at(1, 0), between.x), glm::mix(at(0, 1), at(1, 1), between.x), between.y));
  return {color.r, color.g, color.b, 255};
}

Picture WithFaceMoved(const Picture& portrait, Vec2 shift) {
  Picture frame = portrait;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const float nearness = 1 - glm::distance(Vec2(x, y), FaceCentre) / FaceRadius;
      if (nearness <= 0) continue;
      // The shift is whole up to 85 pixels from the centre and fades to nothing at 170. At 127.5
      // the nearness is 0.25 and the weight one half.
      const float weight = glm::smoothstep(0.0f, 0.5f, nearness);
      // Reads from the untouched portrait, not from the frame, which already holds moved pixels.
      // Subtracting the shift moves the face along it.
      frame.At(x, y) = SampleBilinear(portrait, Vec2(x, y) - shift * weight);
    }
  }
  return frame;
}

media::Sound Silence(double seconds, int frequency) {
  return {frequency, 1, std::vector<float>(std::lround(seconds * frequency))};
}

}  // namespace

std::vector<Picture> SwayingPortrait(int frameCount) {
  const Picture portrait = LoadPortrait();
  std::vector<Picture> frames;
  for (int i = 0; i < frameCount; ++i) {
    // A full turn over frameCount frames, so the frame after the last would equal the first and
    // the loop closes without a jump. With 8 frames, frame 1 is shifted by about (8.5, 6).
    const double angle = FullTurn * i / frameCount;
    frames.push_back(WithFaceMoved(portrait, Sway * Vec2(std::sin(angle), std::sin(2 * angle))));
  }
  return frames;
}

media::Sound Tone(double hertz, double seconds, int frequency) {
  media::Sound tone = Silence(seconds, frequency);
  for (int i = 0; float& sample : tone.samples) {
    sample = static_cast<float>(0.5 * std::sin(FullTurn * hertz * i++ / frequency));
  }
  return tone;
}

media::Sound Click(double at, double seconds, int frequency) {
  media::Sound sound = Silence(seconds, frequency);
  // At 48 kHz the click is 96 samples, two waves of 1000 Hz. It is copied over existing silence,
  // so it must end before the sound does.
  std::ranges::copy(Tone(1000, 0.002, frequency).samples,
                    sound.samples.begin() + std::lround(at * frequency));
  return sound;
}

double PitchOf(const media::Sound& sound) {
  std::vector<int> rises;
  for (int i = sound.FrameCount() / 4; i < sound.FrameCount() * 3 / 4; ++i) {
    // Counts only upward crossings, one for each wave. At 48 kHz a 1000 Hz tone rises every 48
    // samples, and n rises span n - 1 waves.
    if (sound.samples[i] < 0 && sound.samples[i + 1] >= 0) rises.push_back(i);
  }
  if (rises.size() < 2) return 0;
  return static_cast<double>(rises.size() - 1) * sound.frequency / (rises.back() - rises.front());
}

double LoudestMoment(const media::Sound& sound) {
  // Squares make a negative peak count like a positive one. Among equals the first wins, so
  // silence gives 0.
  const auto loudest = std::ranges::max_element(sound.samples, {}, [](float s) { return s * s; });
  return static_cast<double>(loudest - sound.samples.begin()) / sound.channels / sound.frequency;
}

std::string RunProgram(const std::vector<std::string>& words) {
  std::string command;
  // Single quotes keep the shell from reading anything in a word, and a quote within it is closed,
  // escaped and reopened: it's becomes 'it'\''s'. Input comes from /dev/null, so no program waits
  // for the terminal.
  for (const std::string& word : words) command += "'" + ReplaceAll(word, "'", "'\\''") + "' ";
  std::FILE* pipe = popen((command + "</dev/null").c_str(), "r");
  if (!pipe) throw std::runtime_error("Cannot run " + command);

  std::string output;
  std::array<char, 1 << 16> block;
  while (const std::size_t count = std::fread(block.data(), 1, block.size(), pipe)) {
    output.append(block.data(), count);
  }
  if (pclose(pipe) != 0) throw std::runtime_error("Failed: " + command);
  return output;
}

std::string Probe(const Path& file, const std::string& entries) {
  const std::string lines = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                        entries, "-of", "default=nw=1:nk=1", file});
  return fmt::format("{}", fmt::join(SplitLines(lines), " "));
}

std::vector<Picture> DecodeFrames(const Path& file) {
  const std::string size = Probe(file, "stream=width,height");
  const std::vector<std::string_view> sides = Split(size, ' ');
  Picture frame(ParseNumber<int>(sides.at(0)).value(), ParseNumber<int>(sides.at(1)).value());
  const std::size_t frameBytes = std::span(frame.pixels).size_bytes();

  // The flip puts the bottom row first, as Picture stores it, and passthrough keeps ffmpeg from
  // repeating or dropping frames to even out the rate. The raw bytes have no headers, so the frame
  // size alone separates them.
  const std::string raw = RunProgram({"ffmpeg", "-v", "error", "-i", file, "-vsync", "passthrough",
                                      "-vf", "vflip", "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
  std::vector<Picture> frames;
  for (std::size_t start = 0; start + frameBytes <= raw.size(); start += frameBytes) {
    std::memcpy(&frame.pixels.front().r, &raw[start], frameBytes);
    frames.push_back(frame);
  }
  return frames;
}

media::Sound DecodeSound(const Path& file) {
  const std::string wav = RunProgram(
      {"ffmpeg", "-v", "error", "-i", file, "-ac", "1", "-ar", "48000", "-f", "wav", "-"});
  return media::DecodeWav(AsBytes(wav)).value();
}

}  // namespace test
