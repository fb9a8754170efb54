// GIFs and movies of a scene. The caller poses each frame; the scene draws it and hands it on.
#include "core/hooks.h"
#include "core/native_share.h"
#include "core/perf.h"
#include "core/storage.h"
#include "platform/host/profile.h"
#include "platform/media/movie/merge.h"
#include "platform/zqplugins/gif.h"
#include "scene/model/head_scene.h"
#include "scene/model/scene_host.h"

namespace {

// The host lets go of its things first, so that the cleanup can hand their memory back as well.
void FreeMemory() {
  if (Perf::GetUnloadStuffWhenRecordingMovies()) SceneHost::Current().FreeMemory();
  HeadScene::Cleanup(0);
}

}  // namespace

// The view is stored on the first call alone. A second call before the restore would otherwise
// store the off-screen view as the one to return to.
void HeadScene::PrepVideoCameraSettings(IVec2 size, bool crop, bool drawOnDemand) {
  if (!_viewBeforeRecording) _viewBeforeRecording = CurrentView();
  _drawsOnDemand = drawOnDemand;
  DrawOffScreen(size, WholeScene, crop);
}

// The stored view is emptied before ReturnTo runs, because ReturnTo checks it to choose between a
// recording's target size and the screen's. A second call finds no view and leaves the camera
// alone.
void HeadScene::RestoreVideoCameraSettings() {
  _drawsOnDemand = false;
  _photoPass.reset();
  _keptPhoto = nullptr;
  if (const auto view = std::exchange(_viewBeforeRecording, std::nullopt)) ReturnTo(*view);
}

// GIFs

bool HeadScene::BeginCreateAnimGif(const AnimGif::Params& params) {
  const int scale =
      params.superSample ? SuperSampling(params.size, false, "BeginCreateAnimGif") : 1;
  FreeMemory();
  PrepVideoCameraSettings(params.size * scale, params.crop, true);
  // The palette is drawn into the target that was just prepared, so this cannot move above the
  // line before it. If the GIF fails to begin, the view is put back here, since EndCreateAnimGif
  // does nothing without a GIF.
  _animGif = AnimGif::Begin(params, DrawPaletteImage(params.size));
  if (!_animGif) RestoreVideoCameraSettings();
  return _animGif != nullptr;
}

// Samples the whole loop so that the palette suits more than the first frame. Four renders of a
// two-second loop would fall at 0, 0.5, 1 and 1.5; the end is left out. The clock then returns to
// where it was.
Picture HeadScene::DrawPaletteImage(IVec2 size) {
  SceneHost& host = SceneHost::Current();
  const float before = host.GetAnimCurrentTime();
  FrameGrabber grabber(size);
  std::array<Picture, AnimGif::PaletteRenders> renders;
  for (int i = 0; i < AnimGif::PaletteRenders; ++i) {
    host.SetAnimCurrentTime(host.GetAnimLength() * i / renders.size(), 0, false, true, false);
    host.Update3DTextForRendering();
    Render();
    renders[i] = grabber.Grab(_sceneRendTex);
  }
  host.SetAnimCurrentTime(before, 0, false, true, false);
  return AnimGif::Interleave(renders);
}

bool HeadScene::AnimGifAddFrame(float dt) {
  if (!_animGif || !_sceneRendTex) return false;
  Render();
  return _animGif->AddFrame(_sceneRendTex, dt);
}

bool HeadScene::EndCreateAnimGif() {
  if (!_animGif) return false;
  // The member is already null while the GIF is being finished, so no frame can be added to it any
  // more.
  const bool written = std::exchange(_animGif, nullptr)->End();
  RestoreVideoCameraSettings();
  Cleanup(0);
  return written;
}

bool HeadScene::CreateSceneGIFFile(int character, int width, int height, bool superSample,
                                   const Path& filePath) {
  const auto still = CreateSceneTexture(character, width, height, superSample, false);
  return zq::WriteGif(filePath, still->Pixels(), true);
}

// Movies

void HeadScene::BeginCreateMov(const MovieParams& params, RecorderCallback done) {
  // The old streamer goes before its file does. Deleting the file keeps an earlier voice from
  // lying where MergeCompletedVideoAndAudio looks for this movie's.
  _audioStreamer.reset();
  QV::Storage::Delete(GetAudioStreamPath());
  FreeMemory();

  // A frame rate of 0 stands for real time: frames are then not drawn on demand, and
  // RecordVideoFrame renders just when asked to.
  const bool realTime = params.fps == 0;
  const bool superSample = params.superSample && QV::Hooks::Current().useHighRes();
  const int scale = superSample ? SuperSampling(params.size, realTime, "BeginCreateMov") : 1;
  PrepVideoCameraSettings(params.size * scale, params.crop, !realTime);
  // A real-time recording takes what was drawn last.
  if (realTime) Render();
  SetRecorderCallbackManually(std::move(done));
  CreateRecorderInstance(params.size.x, params.size.y);

  // The movie is under way by now, so a missing permission costs the voice and not the recording.
  if (!params.recordAudio) return;
  if (NativeShare::IsMicAuthorized() == NativeShare::Authorized) {
    InitAudioStreamer();
  } else {
    Log::Warning("Recording movie with audio, but mic is disabled, so recording without audio.");
  }
}

void HeadScene::CreateRecorderInstance(int width, int height) {
  _recorder = std::make_shared<MovieRecording>(IVec2(width, height));
}

// Frames that arrive before a recorder exists or after it has closed are dropped. The check for
// the first picture has to come before AddFrame, which would make HasFrames true.
void HeadScene::RecordVideoFrame(std::int64_t time, bool render) {
  if (!_recorder || _recorder->IsClosed()) return;
  if (render || _drawsOnDemand) Render();
  // The voice starts with the first picture.
  if (_audioStreamer && !_recorder->HasFrames()) _audioStreamer->Skip();
  _recorder->AddFrame(_viewBeforeRecording ? _sceneRendTex : nullptr, time);
  if (_audioStreamer) _audioStreamer->Update();
}

// The file may be finished later, so the callback is copied, and scene and recorder are held
// without being kept alive. If the scene is gone or has no callback, nobody would claim the file,
// and it is deleted.
void HeadScene::CloseRecorderInstance() {
  if (!_recorder) return;
  // The scene may have gone, or begun another movie, by the time that this one is written.
  const auto finish = [scene = engine::Ref(this), recorder = std::weak_ptr(_recorder),
                       done = _recorderDoneCallback](const Path& filename) {
    if (scene && done) {
      done(filename);
    } else if (!filename.empty()) {
      QV::Storage::Delete(filename);
    }
    // The callback may have begun another movie or removed the scene, so both are checked again; a
    // newer recorder is left in place.
    if (scene && scene->_recorder == recorder.lock()) scene->_recorder.reset();
  };
  // This extra owner keeps the recorder alive through Close, even if finish runs at once and
  // resets the member.
  std::shared_ptr(_recorder)->Close(finish);
}

// Leaves the recorder alone; CloseRecorderInstance is what finishes the file.
void HeadScene::EndCreateMov() {
  RestoreVideoCameraSettings();
  EndAudioStreamer();
  Cleanup(0);
}

// The voice

Path HeadScene::GetAudioStreamPath() { return host::CurrentFolders().files / "audiorecord.wav"; }

Path HeadScene::GetMergedVideoPath() {
  return host::CurrentFolders().files / "quorvelWithAudio.mov";
}

void HeadScene::InitAudioStreamer() {
  _audioStreamer = std::make_unique<QV::AudioStreamer>();
  _audioStreamer->PrepareToRecord(GetAudioStreamPath());
}

void HeadScene::EndAudioStreamer() {
  if (_audioStreamer) std::exchange(_audioStreamer, nullptr)->End(0);
}

// The callback runs once, whether or not the merge worked, and outside the try block, so an
// exception of its own is not mistaken for a failed merge.
void HeadScene::MergeCompletedVideoAndAudio(const Path& videoFilePath,
                                            const DoneMergingAudioAndVideo& mergeCallback) {
  bool merged = true;
  try {
    media::MergeMovieAndVoice(videoFilePath, GetAudioStreamPath(), GetMergedVideoPath());
  } catch (const std::runtime_error& error) {
    Log::Error("The voice was not added to {}: {}", videoFilePath.string(), error.what());
    merged = false;
  }
  mergeCallback(merged);
}
