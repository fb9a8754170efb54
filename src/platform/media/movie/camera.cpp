#include "platform/media/movie/camera.h"

#include <cmath>
#include <stdexcept>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "platform/media/movie/ffmpeg.h"
#include "platform/media/movie/movie_reader.h"
#include "platform/media/picture_codec.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/dict.h>
}

namespace media {
namespace {

constexpr char NoCamera[] = "none";

/// A file in place of a camera that faces away from the user: a still, or a movie that loops on
/// the app's clock from the moment that it starts.
class FileCamera final : public Camera {
 public:
  /// Reads the file at once, so that its size is known before it starts.
  explicit FileCamera(Path file) : _file(std::move(file)) {
    try {
      Load();
    } catch (const std::runtime_error& e) {
      Log::Warning("{}", e.what());
    }
  }

  bool IsFrontFacing() const override { return false; }
  IVec2 PhotoResolution() const override { return _size; }
  void RequestPhotoResolution(IVec2) override {}
  void RequestPreviewResolution(IVec2) override {}

  void Start() override {
    if (_running) return;
    if (!_movie && _still.IsEmpty()) Load();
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
  void Load() {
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
  }

 private:
  Path _file;
  IVec2 _size{0};
  bool _running = false;
  Picture _still;
  std::unique_ptr<MovieReader> _movie;
  double _startedAt = 0;
};

const AVInputFormat* InputFormat() {
  avdevice_register_all();
  return av_find_input_format("video4linux2");
}

/// A video device of the system, such as a webcam, which is taken to face the user. Its frames
/// are read as they come, without waiting for one.
class DeviceCamera final : public Camera {
 public:
  explicit DeviceCamera(std::string device) : _device(std::move(device)) {}

  bool IsFrontFacing() const override { return true; }
  IVec2 PhotoResolution() const override { return _photoSize; }
  /// A device gives its stills at the size it runs at, so the request only shapes the next start.
  void RequestPhotoResolution(IVec2 size) override {
    if (size.x > 0 && size.y > 0) _photoSize = size;
  }
  void RequestPreviewResolution(IVec2 size) override {
    if (size.x > 0 && size.y > 0) _previewSize = size;
  }

  void Start() override {
    if (_format) return;
    // Some devices offer only their own sizes: then the one that they choose.
    try {
      Open(true);
    } catch (const std::runtime_error&) {
      Open(false);
    }
    const AVCodecParameters& parameters = *_format->streams[0]->codecpar;
    _decoder = ffmpeg::NewCodec(avcodec_find_decoder(parameters.codec_id));
    ffmpeg::Check(avcodec_parameters_to_context(_decoder.get(), &parameters), "decode the camera");
    ffmpeg::Check(avcodec_open2(_decoder.get(), nullptr, nullptr), "decode the camera");
    _photoSize = {parameters.width, parameters.height};
    _newest = {};
  }

  void Stop() override {
    _decoder.reset();
    _format.reset();
    _converter.reset();
    _newest = {};
  }

  bool IsRunning() const override { return static_cast<bool>(_format); }

  Picture Preview() override {
    if (!_format) return {};
    ReadWaitingFrames();
    return _newest;
  }

  Picture Capture() override {
    if (!_format) throw std::runtime_error("The camera does not run");
    Picture photo = Preview();
    if (photo.IsEmpty()) throw std::runtime_error("The camera has given no picture yet");
    return photo;
  }

 private:
  void Open(bool atPreviewSize) {
    AVFormatContext* format = ffmpeg::Check(avformat_alloc_context(), "open the camera");
    format->flags |= AVFMT_FLAG_NONBLOCK;
    AVDictionary* options = nullptr;
    if (atPreviewSize) {
      const std::string size =
          std::to_string(_previewSize.x) + "x" + std::to_string(_previewSize.y);
      av_dict_set(&options, "video_size", size.c_str(), 0);
    }
    const int opened = avformat_open_input(&format, _device.c_str(), InputFormat(), &options);
    av_dict_free(&options);
    ffmpeg::Check(opened, "open the camera " + _device);
    _format.reset(format);
    if (_format->nb_streams < 1)
      throw std::runtime_error("The camera " + _device + " shows nothing");
  }

  /// Decodes what has come since the last call, keeping the newest picture.
  void ReadWaitingFrames() {
    const ffmpeg::Owned<AVPacket> packet = ffmpeg::NewPacket();
    const ffmpeg::Owned<AVFrame> frame = ffmpeg::NewFrame();
    while (av_read_frame(_format.get(), packet.get()) >= 0) {
      if (avcodec_send_packet(_decoder.get(), packet.get()) >= 0) {
        while (avcodec_receive_frame(_decoder.get(), frame.get()) >= 0) {
          _newest = ffmpeg::ToPicture(*frame, _converter);
        }
      }
      av_packet_unref(packet.get());
    }
  }

  std::string _device;
  IVec2 _photoSize{1280, 720};
  IVec2 _previewSize{640, 480};
  ffmpeg::Owned<AVFormatContext> _format;
  ffmpeg::Owned<AVCodecContext> _decoder;
  ffmpeg::Owned<SwsContext> _converter;
  Picture _newest;
};

}  // namespace

std::vector<CameraPtr> ListDeviceCameras() {
  std::vector<CameraPtr> cameras;
  const AVInputFormat* input = InputFormat();
  AVDeviceInfoList* devices = nullptr;
  // Fails when there is no device folder to look in, which is to have no camera.
  if (!input || avdevice_list_input_sources(input, nullptr, nullptr, &devices) < 0) {
    avdevice_free_list_devices(&devices);
    return cameras;
  }
  for (int i = 0; i < devices->nb_devices; ++i) {
    const AVDeviceInfo& device = *devices->devices[i];
    Log::Info("Camera {}: {}", device.device_name,
              device.device_description ? device.device_description : "");
    cameras.push_back(std::make_unique<DeviceCamera>(device.device_name));
  }
  avdevice_free_list_devices(&devices);
  return cameras;
}

Camera::~Camera() = default;

std::vector<CameraPtr> ListCameras() {
  const std::string setting = host::CurrentSettings().Text("video.camera");
  std::vector<CameraPtr> cameras;
  if (setting == NoCamera) return cameras;
  if (!setting.empty()) cameras.push_back(std::make_unique<FileCamera>(setting));
  for (CameraPtr& device : ListDeviceCameras()) cameras.push_back(std::move(device));
  return cameras;
}

}  // namespace media
