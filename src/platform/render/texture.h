// Pictures that shaders read and cameras draw into. Bottom row first; v = 0 is the bottom.
//
// Textures, meshes and materials are shared through std::shared_ptr. To destroy one is to drop
// one's own pointer; other owners keep a working one. All of them belong to the main thread, and
// touch the graphics device only when they are first drawn.
#pragma once

#include <memory>
#include <string>

#include "platform/base/picture.h"

namespace render {

enum class Filter { Point, Bilinear, Trilinear };
enum class Wrap { Clamp, Repeat, Mirror };

/// What a material can sample: a Texture or a RenderTexture.
class Sampled {
 public:
  virtual ~Sampled();

  int Width() const { return _size.x; }
  int Height() const { return _size.y; }
  IVec2 Size() const { return _size; }

  std::string name;
  Filter filter = Filter::Bilinear;
  Wrap wrap = Wrap::Clamp;

 protected:
  IVec2 _size;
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

  const TextureOptions& Options() const;
  const Picture& Pixels() const;

  /// Replaces the picture, and takes its size.
  void SetPixels(Picture picture);
  /// Overwrites the part whose bottom left corner is `corner`. Only that part is sent again.
  void SetPixels(IVec2 corner, const Picture& patch);
};

struct RenderTextureOptions {
  bool depth = true;
};

/// An 8-bit RGBA picture on the graphics device that can be drawn into. It starts transparent.
class RenderTexture final : public Sampled {
 public:
  explicit RenderTexture(IVec2 size, RenderTextureOptions options = {});

  /// Waits for the drawing and fetches the pixels.
  Picture ReadPixels() const;
  /// The same into a picture that is reused from frame to frame.
  void ReadPixels(Picture& picture) const;
};

using SampledPtr = std::shared_ptr<Sampled>;
using TexturePtr = std::shared_ptr<Texture>;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace render
