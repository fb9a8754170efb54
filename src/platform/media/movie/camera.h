// The device's cameras: its video devices, beside a picture or a movie file that the setting
// `video.camera` may name; `none` leaves no camera. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/picture.h"

namespace media {

class Camera {
 public:
  virtual ~Camera();

  virtual bool IsFrontFacing() const = 0;
  /// The size of a still, as the camera would take it now.
  virtual IVec2 PhotoResolution() const = 0;
  /// The camera comes as near as it can; a file keeps its own size.
  virtual void RequestPhotoResolution(IVec2 size) = 0;
  virtual void RequestPreviewResolution(IVec2 size) = 0;

  /// Throws std::runtime_error when the camera cannot run.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
  /// The newest frame, bottom row first, while it runs; it changes as time passes.
  virtual Picture Preview() = 0;
  /// A still at the photo resolution. Throws std::runtime_error when none can be taken.
  virtual Picture Capture() = 0;
};

using CameraPtr = std::unique_ptr<Camera>;

/// Those that the setting allows, first the one to start with: the file that it names, then the
/// system's video devices.
std::vector<CameraPtr> ListCameras();
/// The system's video devices, whatever the setting says.
std::vector<CameraPtr> ListDeviceCameras();

}  // namespace media
