#include "platform/media/movie/camera.h"

#include <cmath>
#include <stdexcept>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "platform/media/movie/movie_reader.h"
#include "platform/media/picture_codec.h"

namespace media {
namespace {

constexpr char NoCamera[] = "none";

/// A file in place of a camera that faces away from the user: a still, or a movie that loops on
/// the app's clock from the moment that it starts.
class FileCamera final : public Camera {
 public:
  explicit FileCamera(Path file) : _file(std::move(file)) {}

  bool IsFrontFacing() const override { return false; }
  IVec2 PhotoResolution() const override { return _size; }
  void RequestPhotoResolution(IVec2) override {}
  void RequestPreviewResolution(IVec2) override {}

  void Start() override {
    if (_running) return;
    std::optional<Bytes> contents = ReadFile(_file);
    if (!contents) throw std::runtime_error("video.camera: there is no file " + _file.string());
    if (const std::optional<PictureInfo> info = ReadPictureInfo(*contents)) {
      std::optional<Picture> picture = DecodePicture(*contents);
      if (!picture) throw std::runtime_error("video.camera: a picture that does not decode");
      _still = ApplyOrientation(std::move(*picture), info->orientation);
      _size = _still.Size();
    } else {
      // MovieReader throws for what is no movie either.
      _movie = std::make_unique<MovieReader>(std::move(*contents));
      _size = _movie->FramePicture().Size();
    }
    _startedAt = engine::Time::Unscaled();
    _running = true;
  }

  void Stop() override {
    _running = false;
    _movie.reset();
    _still = {};
  }

  bool IsRunning() const override { return _running; }

  Picture Preview() override {
    if (!_running) return {};
    if (!_movie) return _still;
    const double length = _movie->Seconds();
    const double time = engine::Time::Unscaled() - _startedAt;
    _movie->MoveTo(length > 0 ? std::fmod(time, length) : 0);
    return _movie->FramePicture();
  }

  Picture Capture() override {
    if (!_running) throw std::runtime_error("The camera does not run");
    return Preview();
  }

 private:
  Path _file;
  IVec2 _size{0};
  bool _running = false;
  Picture _still;
  std::unique_ptr<MovieReader> _movie;
  double _startedAt = 0;
};

}  // namespace

Camera::~Camera() = default;

std::vector<CameraPtr> ListCameras() {
  const std::string setting = host::CurrentSettings().Text("video.camera");
  std::vector<CameraPtr> cameras;
  if (setting == NoCamera) return cameras;
  if (setting.empty()) {
    // TODO(#11): the system's video devices.
    return cameras;
  }
  cameras.push_back(std::make_unique<FileCamera>(setting));
  return cameras;
}

}  // namespace media
