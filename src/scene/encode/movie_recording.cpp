#include "scene/encode/movie_recording.h"

#include <utility>

#include "core/checksum.h"
#include "core/lambda_delay.h"
#include "platform/base/log.h"
#include "platform/host/profile.h"
#include "platform/media/movie/mp4_recorder.h"

namespace {

/// Each has its own, since one may still be closing when the next begins.
Path NewMoviePath() {
  return host::CurrentFolders().cache /
         fmt::format("recording-{}.mp4", QV::Storage::GenerateGuid());
}

}  // namespace

MovieRecording::MovieRecording(IVec2 size)
    : _recorder(std::make_shared<media::Mp4Recorder>(NewMoviePath(), media::Mp4Settings{size})),
      _grabber(size) {
  Log::Info("Creating a recorder of {} x {}", size.x, size.y);
}

void MovieRecording::AddFrame(const render::RenderTexturePtr& target, std::int64_t nanoseconds) {
  if (IsClosed()) return;
  // A driver that fails does so at the first frame, so the log tells how far that one came.
  static bool reportOneFrame = true;
  const auto report = [first = std::exchange(reportOneFrame, false)](std::string_view step) {
    if (first) Log::Info("Recording Frame: {}", step);
  };

  report("Render Complete");
  const Picture& frame = target ? _grabber.Grab(target) : _grabber.Last();
  report("Read Pixels into mp4readtex");
  report("GotPixels32");
  const bool halved = target && target->Size() != frame.Size();
  report(halved ? "Commiting downsampled Frame" : "Commiting normal Frame");
  _recorder->CommitFrame(frame.pixels, nanoseconds);
  report("Finished recording first frame");
  _hasFrames = true;
}

void MovieRecording::Close(DoneCallback done) {
  if (IsClosed()) return;
  const std::shared_ptr<media::Mp4Recorder> recorder = std::move(_recorder);
  QV::LambdaDelay::Await(recorder->FinishWriting(),
                         [recorder, done = std::move(done)](const Path* file, std::exception_ptr) {
                           done(file ? *file : Path());
                         });
}
