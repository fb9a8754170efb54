// Pictures that shaders read and cameras draw into. Bottom row first; v = 0 is the bottom.
//
// Textures, meshes and materials are shared through std::shared_ptr. To destroy one is to drop
// one's own pointer; other owners keep a working one. All of them belong to the main thread, and
// touch the graphics device only when they are first drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/picture.h"
#include "platform/render/handle.h"

namespace render {

enum class Filter { Point, Bilinear, Trilinear };
enum class Wrap { Clamp, Repeat, Mirror };

/// What a material can sample: a Texture or a RenderTexture.
class Sampled {
 public:
  virtual ~Sampled() = default;

  int Width() const { return _size.x; }
  int Height() const { return _size.y; }
  IVec2 Size() const { return _size; }

  std::string name;
  Filter filter = Filter::Bilinear;
  Wrap wrap = Wrap::Clamp;

 protected:
  Sampled(IVec2 size, bool mipmaps) : _size(size), _mipmaps(mipmaps) {}

  /// Binds it to the active texture unit, with its pixels and its sampling up to date.
  /// Answers its name on the device.
  unsigned Bind() const;
  /// Sends what the device lacks to the bound texture; `isNew` says that it lacks everything.
  virtual void Upload(bool isNew) const = 0;
  /// Takes a new size, which needs new room on the device.
  void Resize(IVec2 size);
  /// Likewise.
  void SetMipmaps(bool mipmaps);

 private:
  friend class detail::Pass;

  IVec2 _size;
  bool _mipmaps;
  mutable detail::Handle _texture;
  mutable std::optional<std::pair<Filter, Wrap>> _sampling;  // As the device has it.
};

enum class TextureFormat {
  Rgba,
  Rgb,  ///< Its alpha reads as opaque.
};

struct TextureOptions {
  TextureFormat format = TextureFormat::Rgba;
  bool mipmaps = false;
};

/// A picture whose pixels stay readable by the processor.
class Texture final : public Sampled {
 public:
  explicit Texture(Picture picture, TextureOptions options = {});

  /// A shared texture of one opaque white pixel.
  static const std::shared_ptr<Texture>& White();

  const TextureOptions& Options() const { return _options; }
  const Picture& Pixels() const { return _picture; }
  /// Grows each time that the pixels change, so that what was drawn from them can tell that it is
  /// out of date.
  std::uint64_t Revision() const { return _revision; }

  /// Replaces the picture, and takes its size.
  void SetPixels(Picture picture);
  /// The same with other options.
  void SetPixels(Picture picture, TextureOptions options);
  /// Overwrites the part whose bottom left corner is `corner`. Only that part is sent again.
  /// Throws std::out_of_range unless it lies within the picture.
  void SetPixels(IVec2 corner, const Picture& patch);

 private:
  struct Area {
    IVec2 min, max;
  };

  void Changed(Area area);
  void Upload(bool isNew) const override;

  Picture _picture;
  TextureOptions _options;
  mutable std::optional<Area> _unsent;
  std::uint64_t _revision = 0;
};

struct RenderTextureOptions {
  bool depth = true;
};

/// An 8-bit RGBA picture on the graphics device that can be drawn into. It starts transparent.
class RenderTexture final : public Sampled {
 public:
  /// Throws std::invalid_argument for a size without pixels.
  explicit RenderTexture(IVec2 size, RenderTextureOptions options = {});

  /// Waits for the drawing and fetches the pixels.
  Picture ReadPixels() const;
  /// The same into a picture that is reused from frame to frame.
  void ReadPixels(Picture& picture) const;
  /// The rows from `first` up, as many as `rows` is high, into it; it must be as wide as this.
  /// Throws std::out_of_range for rows that this lacks.
  void ReadRows(int first, Picture& rows) const;

 private:
  friend class detail::Pass;

  void BindAsTarget() const;
  void CreateFramebuffer() const;
  void Upload(bool isNew) const override;

  RenderTextureOptions _options;
  mutable detail::Handle _framebuffer;
  mutable detail::Handle _depthBuffer;
  mutable bool _depthIsClear = false;
};

using SampledPtr = std::shared_ptr<Sampled>;
using TexturePtr = std::shared_ptr<Texture>;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace render
