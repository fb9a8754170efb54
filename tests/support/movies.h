// Moving pictures and sounds to test with, and FFmpeg's programs as an independent judge of files.
#pragma once

#include <string>
#include <vector>

#include "platform/base/picture.h"
#include "platform/media/sound.h"

namespace test {

/// One loop of the first portrait, whose face sways while the rest stands still.
std::vector<Picture> SwayingPortrait(int frameCount);

/// A sine of amplitude 0.5, mono.
media::Sound Tone(double hertz, double seconds, int frequency = 48000);
/// Silence, but for a click at this time.
media::Sound Click(double at, double seconds, int frequency = 48000);
/// The pitch of the middle half of a mono tone, from its crossings of zero.
double PitchOf(const media::Sound& sound);
/// When the sound is loudest, in seconds.
double LoudestMoment(const media::Sound& sound);

/// Runs the program that the first word names, and answers what it prints. Throws when it fails.
std::string RunProgram(const std::vector<std::string>& words);

/// What ffprobe says, its values joined by spaces in its own order. For example, `entries` of
/// "stream=width,height,nb_read_frames" give "540 960 120".
std::string Probe(const Path& file, const std::string& entries);
/// Every frame of a movie or GIF, as a viewer shows it.
std::vector<Picture> DecodeFrames(const Path& file);
/// Its sound, as mono at 48 kHz.
media::Sound DecodeSound(const Path& file);

}  // namespace test
