// GIF files. Pixels come bottom row first, and their alpha plays no part. Each call answers
// whether it succeeded, and logs why not. One animation is open at a time; main thread only.
#pragma once

#include "platform/base/picture.h"
#include "platform/zqplugins/work_scheduler.h"

namespace zq {

/// Writes a GIF of one frame. `preserveBlackAndWhite` keeps both exact, for crisp captions.
bool WriteGif(const Path& path, const Picture& picture, bool preserveBlackAndWhite);

/// Creates the file of an endless loop, with one palette that suits `paletteImage`. With
/// `transparentDeltas` a frame holds only the pixels that change. An animation that is still open
/// is abandoned, and its file deleted.
bool AnimatedGifBeginWrite(const Path& path, const Picture& paletteImage, IVec2 movieSize,
                           bool transparentDeltas, bool preserveBlackAndWhite);

/// Appends a frame that shows for `dt` seconds. A pixel counts as unchanged while its colour is
/// within `tolerance` levels (the distance in RGB) of the one that shows.
///
/// GIFs count in hundredths of a second. What rounding leaves is carried to the next frame, so the
/// whole lasts as long as it should; above 50 frames a second, frames are left out.
bool AnimatedGifFrameWrite(std::span<const Rgba8> imagePixels, float dt, float tolerance,
                           SchedulerHandle hWorkScheduler);

/// Completes the file. If it has no frame, or could not all be written, it is deleted instead.
bool AnimatedGifEnd();

}  // namespace zq
