// Decoding, scaling, measuring and turning pictures. Rows run from the bottom up. Sizes that do
// not fit their arrays are reported as failed assertions, and then nothing is written.
// Main thread only.
#pragma once

#include "platform/render/texture.h"
#include "platform/zqplugins/resample.h"

namespace QV::ImageStore {

using Filter = zq::Filter;
using Sampling = zq::Sampling;

// Decoding. These give opaque textures.

struct DecodedTexture {
  render::TexturePtr texture;  ///< Null when the bytes do not decode.
  bool downsampled = false;
};

/// A JPEG or PNG with no side above `maxTextureSize`. A large JPEG is reduced as it is decoded;
/// with `highQuality` less so, and the resampler does the rest.
DecodedTexture LoadDownsampledTextureFromBytes(ByteSpan bytes, bool hasMipmaps, int maxTextureSize,
                                               bool highQuality);
/// The same in high quality.
DecodedTexture CreateTextureFromBytes(ByteSpan bytes, bool hasMipmaps, int maxTextureSize);

/// Decodes a JPEG that is known to have this size. A failure is reported.
bool DecompressJpeg(ByteSpan jpeg, IVec2 size, std::span<Rgba8> destination);

// Scaling

/// Reduces the texture in place, making it opaque, when a side is above the limit. True if so.
bool DownsampleIncomingTexture(render::Texture& texture, int maxTextureSize);

/// In place; does nothing when the texture has that size.
void ResampleImage(render::Texture& texture, IVec2 size, Sampling sampling,
                   render::TextureOptions options);
Picture ResampleImage(const Picture& source, IVec2 size, Sampling sampling = {});
void ResampleImage(std::span<const Rgba8> source, IVec2 srcSize, std::span<Rgba8> destination,
                   IVec2 dstSize, Sampling sampling = {});

// The checked forms of the native library's calls of the same names
void DownsampleImageN(std::span<const Rgba8> source, IVec2 srcSize, int downsample,
                      std::span<Rgba8> destination);
void DownsampleImage2x2(std::span<const Rgba8> source, int srcWidth, IVec2 srcDownsampleSize,
                        std::span<Rgba8> destination, IVec2 dstPos, int dstWidth);
void DownsampleAccumulatImage2x2RGB(std::span<const Rgba8> source, IVec2 srcSize,
                                    std::span<Color> destination, IVec2 dstPos, int dstWidth,
                                    float scale);
void ResampleFrameVals(std::span<const float> source, std::span<float> destination, int nVals,
                       int nSrcFrames, int nDstFrames, Filter filter = Filter::Lanczos);

// Parts and turns. A rectangle is cut to the texture.

/// The mean luminance, 0 to 1.
float GetImageLum(const render::Texture& texture);
float GetImageCropLum(const render::Texture& texture, int xpos, int ypos, int xsize, int ysize);

/// An opaque copy of the rectangle; null when nothing of it is inside.
render::TexturePtr GetCrop(const render::Texture& texture, int xpos, int ypos, int xsize,
                           int ysize);

/// A turned copy: by "Rotate180", by "Rotate270" (a quarter turn anticlockwise), and for any other
/// request by a quarter turn clockwise.
render::TexturePtr RotateTexture(const render::Texture& input, std::string_view rotRequest);

}  // namespace QV::ImageStore
