#pragma once

#include "platform/base/types.h"

namespace media {

/// Writes `merged`: the pictures of `movie` as they are, with the WAV file `voice` as an AAC track
/// that starts with them and ends no later. With no voice file, or an empty one, it is the silent
/// movie. Throws, with an older `merged` untouched, when a file cannot be read or written.
/// Any thread; a minute of voice takes about a second.
void MergeMovieAndVoice(const Path& movie, const Path& voice, const Path& merged);

}  // namespace media
