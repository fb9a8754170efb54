/*
 * Keeps textures on the device in step with what the processor holds, doing the work only when one
 * is bound. Setters merely note what changed or drop the device texture; Sampled::Bind then
 * creates it if needed, allocates room, calls the subclass's Upload and applies the sampling. A
 * Texture sends the changed rectangle of its picture. A RenderTexture has its pixels only on the
 * device, and makes its framebuffer when it is first drawn into or read.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include <epoxy/gl.h>

#include "platform/base/log.h"
#include "platform/render/device.h"

namespace render {
namespace {

using detail::Handle;

void Allocate(IVec2 size, bool mipmaps) {
  // A full chain halves the longer side down to 1: 256 gives 9 levels, and so does 300 (300, 150,
  // 75, 37, 18, 9, 4, 2, 1).
  const int levels = mipmaps ? std::bit_width(static_cast<unsigned>(std::max(size.x, size.y))) : 1;
  // This storage cannot change its size or levels afterwards, which is why Resize and SetMipmaps
  // drop the whole texture.
  glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, size.x, size.y);
}

GLint MinifyingFilter(Filter filter, bool mipmaps) {
  if (filter == Filter::Point) return mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
  if (!mipmaps) return GL_LINEAR;
  return filter == Filter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void SetSampling(Filter filter, Wrap wrap, bool mipmaps) {
  const GLint edge = wrap == Wrap::Clamp    ? GL_CLAMP_TO_EDGE
                     : wrap == Wrap::Repeat ? GL_REPEAT
                                            : GL_MIRRORED_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinifyingFilter(filter, mipmaps));
  // Magnifying has no mipmap filters, so this asks for the plain one, nearest or linear.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, MinifyingFilter(filter, false));
}

}  // namespace

// Sampled

unsigned Sampled::Bind() const {
  const bool isNew = !_texture;
  if (isNew) {
    _texture = Handle(Handle::Kind::Texture);
    // A new device texture starts with default sampling, so what was set on the former one no
    // longer counts.
    _sampling.reset();
  }
  glBindTexture(GL_TEXTURE_2D, _texture.Name());
  if (isNew) {
    if (std::max(_size.x, _size.y) > Device::MaxTextureSize()) {
      Log::Error("The texture \"{}\" of {} x {} pixels is too large", name, _size.x, _size.y);
    }
    Allocate(_size, _mipmaps);
  }
  Upload(isNew);
  // The filter and wrap are public fields that anyone may change; comparing here makes a change
  // take effect at the next bind.
  if (_sampling != std::pair(filter, wrap)) {
    _sampling = {filter, wrap};
    SetSampling(filter, wrap, _mipmaps);
  }
  return _texture.Name();
}

void Sampled::Resize(IVec2 size) {
  // The exchange yields the old size, so setting the same size keeps the device texture.
  if (std::exchange(_size, size) != size) _texture = {};
}

void Sampled::SetMipmaps(bool mipmaps) {
  if (std::exchange(_mipmaps, mipmaps) != mipmaps) _texture = {};
}

// Texture

Texture::Texture(Picture picture, TextureOptions options)
    : Sampled(picture.Size(), options.mipmaps), _options(options) {
  SetPixels(std::move(picture));
}

const std::shared_ptr<Texture>& Texture::White() {
  static const auto white = std::make_shared<Texture>(Picture(1, 1, {255, 255, 255, 255}));
  return white;
}

void Texture::SetPixels(Picture picture) {
  _picture = std::move(picture);
  Resize(_picture.Size());
  // The old area may reach beyond a smaller new picture, and Changed would merge it with the new
  // one.
  _unsent.reset();
  Changed({IVec2(0), Size()});
}

void Texture::SetPixels(Picture picture, TextureOptions options) {
  // Set before the pixels, because Changed reads the format to decide whether to make them opaque.
  _options = options;
  SetMipmaps(options.mipmaps);
  SetPixels(std::move(picture));
}

void Texture::SetPixels(IVec2 corner, const Picture& patch) {
  // The end is exclusive: a 2 x 2 patch at (2, 2) ends at (4, 4) and just fits a 4 x 4 texture.
  const IVec2 end = corner + patch.Size();
  if (corner.x < 0 || corner.y < 0 || end.x > Width() || end.y > Height()) {
    throw std::out_of_range("The patch does not lie within the texture");
  }
  if (patch.IsEmpty()) return;
  for (int y = 0; y < patch.height; ++y) {
    std::ranges::copy(patch.Row(y), &_picture.At(corner.x, corner.y + y));
  }
  Changed({corner, end});
}

void Texture::Changed(Area area) {
  ++_revision;
  if (_options.format == TextureFormat::Rgb) {
    // The stored picture itself is altered, so Pixels() shows the opaque alpha too.
    for (int y = area.min.y; y < area.max.y; ++y) {
      for (int x = area.min.x; x < area.max.x; ++x) _picture.At(x, y).a = 255;
    }
  }
  // One rectangle covers all pending changes: (0, 0)-(2, 2) and (6, 6)-(8, 8) become (0, 0)-(8,
  // 8). The pixels between are sent again from the current picture, which does not alter them.
  if (_unsent) area = {glm::min(area.min, _unsent->min), glm::max(area.max, _unsent->max)};
  _unsent = area;
}

void Texture::Upload(bool isNew) const {
  if (isNew) _unsent = {IVec2(0), Size()};
  if (!_unsent) return;
  const auto [min, max] = *std::exchange(_unsent, std::nullopt);
  // The rows of the area lie a full picture width apart in memory, even when the area is narrower.
  // The setting is global and is put back to 0 below, since RenderTexture::Upload sends tightly
  // packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, Width());
  glTexSubImage2D(GL_TEXTURE_2D, 0, min.x, min.y, max.x - min.x, max.y - min.y, GL_RGBA,
                  GL_UNSIGNED_BYTE, &_picture.At(min.x, min.y));
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (_options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

// RenderTexture

RenderTexture::RenderTexture(IVec2 size, RenderTextureOptions options)
    : Sampled(size, false), _options(options) {
  if (size.x < 1 || size.y < 1) {
    throw std::invalid_argument(
        fmt::format("A render texture cannot have {} x {} pixels", size.x, size.y));
  }
}

Picture RenderTexture::ReadPixels() const {
  Picture picture;
  ReadPixels(picture);
  return picture;
}

void RenderTexture::ReadPixels(Picture& picture) const {
  BindAsTarget();
  // A picture that already has the right size keeps its memory.
  if (picture.Size() != Size() || picture.IsEmpty()) picture = Picture(Width(), Height());
  glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
}

void RenderTexture::ReadRows(int first, Picture& rows) const {
  // The pixel count is checked as well as the dimensions, because glReadPixels writes through a
  // bare pointer and knows nothing of the vector's size.
  if (rows.width != Width() || first < 0 || first + rows.height > Height() ||
      rows.pixels.size() != static_cast<std::size_t>(rows.width) * rows.height) {
    throw std::out_of_range("The rows do not lie within the texture");
  }
  BindAsTarget();
  glReadPixels(0, first, Width(), rows.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.pixels.data());
}

void RenderTexture::BindAsTarget() const {
  detail::RequireContext();
  Handle::FreeAbandoned();
  if (!_framebuffer) CreateFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.Name());
}

void RenderTexture::CreateFramebuffer() const {
  Handle framebuffer(Handle::Kind::Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Name());
  // Bind also creates the colour texture when there is none yet. A RenderTexture is never resized
  // here, so the attachment stays valid.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Bind(), 0);
  if (_options.depth) {
    _depthBuffer = Handle(Handle::Kind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer.Name());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Width(), Height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              _depthBuffer.Name());
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw std::runtime_error(
        fmt::format("The graphics device cannot draw into {} x {} pixels", Width(), Height()));
  }
  // Kept only once complete, so after a throw the next BindAsTarget tries again.
  _framebuffer = std::move(framebuffer);

  // A clear obeys the scissor and the depth mask, so whatever the last drawing left must be undone
  // first. New depth storage has undefined contents until then.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  _depthIsClear = true;
}

void RenderTexture::Upload(bool isNew) const {
  // Later changes come from drawing on the device, and sending pixels again would erase them.
  if (!isNew) return;
  // Not by a clear: this may be in the middle of drawing into another target.
  const Picture transparent(Width(), Height());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                  transparent.pixels.data());
}

}  // namespace render
