/*
 * Shifts text or bytes by a stream of pseudo-random keys and takes the shift off again. Text turns
 * within printable ASCII, by keys that depend on the seed and the characters before; bytes are
 * XORed from a fixed seed. A new stream starts with each call.
 */
#include "platform/zqplugins/scramble.h"

namespace zq {
namespace {

constexpr std::uint32_t BinarySeed = 0x51565246;

constexpr int FirstPrintable = ' ';
constexpr int PrintableCount = '~' - ' ' + 1;

/// A linear congruential generator, of which only the top byte is good enough to use.
class KeyStream {
 public:
  explicit KeyStream(std::uint32_t seed) : _state(seed) {}

  std::uint8_t Next() {
    _state = _state * 1664525 + 1013904223;
    return static_cast<std::uint8_t>(_state >> 24);
  }
  /// Makes the rest of the stream depend on `value`.
  void Absorb(int value) { _state += static_cast<std::uint32_t>(value) << 8; }

 private:
  std::uint32_t _state;
};

enum class Direction { Scramble, Descramble };

std::string RotatePrintables(std::string_view text, std::uint32_t seed, Direction direction) {
  const bool scrambling = direction == Direction::Scramble;
  KeyStream keys(seed);
  std::string result(text);
  for (char& character : result) {
    const int from = character - FirstPrintable;
    // Skipped bytes draw no key in either direction, which keeps both streams in step.
    if (from < 0 || from >= PrintableCount) continue;
    const int turn = keys.Next() % PrintableCount;
    // Of 95 characters, number 90 turned by 10 becomes 5, and 5 turned by 85 is 90 again.
    const int to = (from + (scrambling ? turn : PrintableCount - turn)) % PrintableCount;
    // Both directions absorb the plain character, or their keys would part after the first one.
    keys.Absorb(scrambling ? from : to);
    character = static_cast<char>(FirstPrintable + to);
  }
  return result;
}

}  // namespace

std::string ScrambleString(std::string_view text, std::uint32_t seed) {
  return RotatePrintables(text, seed, Direction::Scramble);
}

std::string DescrambleString(std::string_view text, std::uint32_t seed) {
  return RotatePrintables(text, seed, Direction::Descramble);
}

void ScrambleBinary(std::span<std::uint8_t> data) {
  KeyStream keys(BinarySeed);
  for (std::uint8_t& byte : data) byte ^= keys.Next();
}

void DescrambleBinary(std::span<std::uint8_t> data) { ScrambleBinary(data); }

}  // namespace zq
