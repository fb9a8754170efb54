// The photos that scenes and heads are built on, kept by content. An image is named by a checksum:
//
//   D      the MD5 of its bytes as they came in
//   D-rc   bytes that the store has encoded or passed itself; they are never recompressed
//   D-t    the thumbnail of D
//
// Bytes and textures in use are shared through weak caches, so they live as long as an owner holds
// them. Nothing reaches the disk before AddImage. An empty checksum is an absent one.
// Main thread only. The picture utilities of QV::ImageStore are in image_tools.h.
#pragma once

#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace QV::ImageStore {

/// An encoded picture: JPEG or PNG.
using ImageBytes = std::shared_ptr<const Bytes>;

void GlobalInit();
/// Forgets the caches and what has been recompressed.
void GlobalShutdown();

// Files

/// Whether the text has one of the store's forms. Checksums arrive in other users' scenes.
bool IsValidChecksum(std::string_view checksum);

/// These throw std::invalid_argument for an invalid checksum. The size does not enter the path.
Path GetImagePath(std::string_view checksum);
Path GetImageThumbPath(std::string_view checksum, int thumbSize);

/// Writes the image's file unless it is there, and throws when that fails. No bytes, no file.
void AddImage(const ImageBytes& bytes);
void AddImage(std::string_view checksum, const ImageBytes& bytes);

/// Null when there is no such file.
ImageBytes LoadImageBytesFromChecksum(std::string_view checksum);
ImageBytes LoadImageBytesFromFile(const Path& path);

/// Writes a JPEG of the stored image, `newHeight` high. False when it could not.
bool CreateThumb(std::string checksum, const Path& thumbFile, int newHeight, int jpgQuality);

// Images in memory

/// Completes an image of which the checksum, the bytes or both are known. With `allowRecompress`
/// a large one becomes a smaller JPEG, and both change; `reduced` then gets the texture that was
/// decoded on the way, if it is the picture of the bytes kept. False when there is no such image.
bool GetOrCreateImageBytes(std::string& checksum, ImageBytes& bytes, render::TexturePtr& reduced,
                           bool allowRecompress);

/// The same, and the image's texture within the device's limit. Null when there is no such image
/// or it does not decode.
render::TexturePtr GetOrCreateTexture(std::string& checksum, ImageBytes& bytes,
                                      bool allowRecompress);

/// Makes an image of a texture that the app made, which is first reduced in place to the store's
/// limit. Sets the checksum and the bytes.
render::TexturePtr GetOrCreateTexture(render::Texture& source, std::string& checksum,
                                      ImageBytes& compressedBytes);

/// Drops the checksum from both caches.
void RemoveTexture(const std::string& checksum);
void PruneDeadTextureReferences();
void PruneAllTextureReferences();

}  // namespace QV::ImageStore
