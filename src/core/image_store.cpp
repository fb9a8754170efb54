/*
 * Finds or makes the bytes and the texture of an image, keyed by checksum. Both GetOrCreateTexture
 * overloads go through GetOrCreateImageBytes, which settles the checksum first, because
 * recompressing renames an image; only then is the texture cache asked. The caches hold weak
 * pointers, so a caller has to keep what it wants to stay shared. The map from originals to
 * recompressed copies outlasts pruning and is emptied at shutdown. AddImage is a separate step,
 * and an image that was never written can't be loaded again once its owners let go.
 */
#include "core/image_store.h"

#include <algorithm>
#include <unordered_map>

#include "core/checksum.h"
#include "core/image_tools.h"
#include "core/perf.h"
#include "core/report.h"
#include "core/storage.h"
#include "platform/base/log.h"
#include "platform/media/picture_codec.h"
#include "tuning/record/tunables.h"

namespace QV::ImageStore {
namespace {

constexpr char RecompressedSuffix[] = "-rc";
constexpr char ThumbSuffix[] = "-t";
// No suffix occurs twice in a form, so a checksum is tested with IsRecompressed before another -rc
// is added.
constexpr std::string_view ValidSuffixes[] = {"", "-rc", "-t", "-rc-t", "-t-rc"};

/// The widest picture that the JPEG encoder takes.
constexpr float MaxThumbWidth = 65500;

template <class T>
using WeakCache = std::unordered_map<std::string, std::weak_ptr<T>>;

struct Store {
  WeakCache<render::Texture> textures;
  WeakCache<const Bytes> bytes;
  // From the checksum an image came in with to the one its kept bytes were given, which ends in
  // -rc.
  std::unordered_map<std::string, std::string> recompressChecksumMap;
} store;

template <class T>
std::shared_ptr<T> FindLive(const WeakCache<T>& cache, const std::string& checksum) {
  const auto entry = cache.find(checksum);
  // An entry can outlive its object. lock() then gives null, the same answer as for no entry.
  return entry == cache.end() ? nullptr : entry->second.lock();
}

bool IsRecompressed(std::string_view checksum) {
  // Searches the whole text, so -rc-t and -t-rc count as well.
  return checksum.find(RecompressedSuffix) != checksum.npos;
}

bool HasBytes(const ImageBytes& bytes) { return bytes && !bytes->empty(); }

bool AssertValid(std::string_view checksum) {
  return Report::Assert(IsValidChecksum(checksum), "Invalid image checksum");
}

ImageBytes Share(Bytes bytes) { return std::make_shared<const Bytes>(std::move(bytes)); }

Bytes EncodeForStore(const render::Texture& texture) {
  return media::EncodeJpeg(texture.Pixels(), Tuner::Data.ImgJpgQuality);
}

/// Switches to the image's recompressed copy, when one was made and is still to be had.
bool UseRecompressedCopy(std::string& checksum, ImageBytes& bytes) {
  const auto copy = store.recompressChecksumMap.find(checksum);
  if (copy == store.recompressChecksumMap.end()) return false;

  // Not with the caller's bytes: they are the original's, and must not get the copy's name.
  std::string copyChecksum = copy->second;
  ImageBytes copyBytes;
  render::TexturePtr unused;
  // Without bytes and without recompression this only looks in the cache and on disk. If the copy
  // is in neither, the caller goes on with the original.
  if (!GetOrCreateImageBytes(copyChecksum, copyBytes, unused, false)) return false;
  checksum = std::move(copyChecksum);
  bytes = std::move(copyBytes);
  return true;
}

/// Decodes an incoming image and, when it is large in pixels or in bytes, encodes it anew. Answers
/// the picture only when it is still the picture of the bytes kept.
render::TexturePtr RecompressIfLarge(std::string& checksum, ImageBytes& bytes) {
  const auto [texture, downsampled] =
      CreateTextureFromBytes(*bytes, false, Tuner::Data.MaxImageStoreSize);
  const bool isLarge = downsampled || std::ssize(*bytes) > Tuner::Data.ImageStoreRecompressOver;
  if (!texture || !isLarge) return texture;

  Bytes jpeg = EncodeForStore(*texture);
  // A reduced picture takes the new JPEG even if that is longer. Otherwise the shorter encoding
  // wins, and old bytes that stay still get the -rc name, so they aren't encoded again next time.
  const bool replaced = downsampled || jpeg.size() < bytes->size();
  if (replaced) bytes = Share(std::move(jpeg));
  const std::string recompressed = Storage::ChecksumBytes(*bytes) + RecompressedSuffix;
  store.recompressChecksumMap[checksum] = recompressed;
  checksum = recompressed;
  // The scene file names the new bytes, and a scene opened from it shows their decoding. The
  // picture decoded from the old ones would make the scene look otherwise while it is new, and
  // give its heads an albedo taken from a slightly different photo.
  return replaced ? nullptr : texture;
}

IVec2 ThumbSize(IVec2 size, int height) {
  // The conversion to int truncates, so adding 0.5 rounds to the nearest: 1000 by 600 at height
  // 100 gives 167.17, hence 167. Clamping comes before the conversion, which keeps extreme shapes
  // within int and at least one pixel wide.
  const float width = 0.5f + static_cast<float>(size.x) / size.y * height;
  return {std::clamp(width, 1.0f, MaxThumbWidth), height};
}

}  // namespace

void GlobalInit() { Storage::GlobalInit(); }

void GlobalShutdown() { store = {}; }

bool GetOrCreateImageBytes(std::string& checksum, ImageBytes& bytes, render::TexturePtr& reduced,
                           bool allowRecompress) {
  reduced = nullptr;
  if (checksum.empty() && HasBytes(bytes)) checksum = Storage::ChecksumBytes(*bytes);
  if (checksum.empty() || !AssertValid(checksum)) return false;
  if (allowRecompress && UseRecompressedCopy(checksum, bytes)) return true;

  if (HasBytes(bytes) && !IsRecompressed(checksum)) {
    if (!allowRecompress) {
      // Bytes handed over with recompression off are marked as final: D becomes D-rc, and D-t
      // becomes D-t-rc.
      checksum += RecompressedSuffix;
    } else if (!FindLive(store.textures, checksum)) {
      // One that is in use stays as it is: each head of a photo asks for it again.
      reduced = RecompressIfLarge(checksum, bytes);
    }
  }

  // Cached bytes replace the caller's own, so that owners of one checksum share one array.
  if (ImageBytes cached = FindLive(store.bytes, checksum)) {
    bytes = std::move(cached);
    return true;
  }
  if (!HasBytes(bytes)) {
    bytes = LoadImageBytesFromChecksum(checksum);
    if (!HasBytes(bytes)) return false;
    // The first pass had no bytes to judge. The second starts with the loaded ones and can
    // recompress them, which may change the checksum again.
    if (allowRecompress) return GetOrCreateImageBytes(checksum, bytes, reduced, true);
  }
  store.bytes[checksum] = bytes;
  return true;
}

render::TexturePtr GetOrCreateTexture(std::string& checksum, ImageBytes& bytes,
                                      bool allowRecompress) {
  render::TexturePtr texture;
  if (!GetOrCreateImageBytes(checksum, bytes, texture, allowRecompress)) return nullptr;
  // This has to follow the call above, which may have changed the checksum.
  if (render::TexturePtr cached = FindLive(store.textures, checksum)) return cached;

  if (texture) {
    // This texture was decoded to the store's limit, and the device's may be lower.
    DownsampleIncomingTexture(*texture, Perf::GetTextureLimit());
  } else {
    texture = CreateTextureFromBytes(*bytes, false, Perf::GetTextureLimit()).texture;
    if (!texture) return nullptr;
  }
  texture->name = checksum;
  texture->wrap = render::Wrap::Clamp;
  store.textures[checksum] = texture;
  return texture;
}

render::TexturePtr GetOrCreateTexture(render::Texture& source, std::string& checksum,
                                      ImageBytes& compressedBytes) {
  DownsampleIncomingTexture(source, Tuner::Data.MaxImageStoreSize);
  compressedBytes = Share(EncodeForStore(source));
  // An old checksum would name other bytes. Left empty, it is computed from the new JPEG and gets
  // -rc. The texture returned is decoded from that JPEG, or found in the cache; it is not
  // `source`.
  checksum.clear();
  return GetOrCreateTexture(checksum, compressedBytes, false);
}

// Owners keep what they hold, but the next request builds a second object beside theirs.
void RemoveTexture(const std::string& checksum) {
  store.textures.erase(checksum);
  store.bytes.erase(checksum);
}

void PruneDeadTextureReferences() {
  const auto isDead = [](const auto& entry) { return entry.second.expired(); };
  std::erase_if(store.textures, isDead);
  std::erase_if(store.bytes, isDead);
  if (store.textures.empty() && store.bytes.empty()) return;
  Log::Info("ImageStore has {} images and {} textures.", store.bytes.size(), store.textures.size());
}

// Unlike GlobalShutdown, this keeps the map of recompressed copies, so an original still leads to
// its copy if that can be loaded from disk.
void PruneAllTextureReferences() {
  store.textures.clear();
  store.bytes.clear();
}

bool IsValidChecksum(std::string_view checksum) {
  // The hex test has to come first: the second substr throws std::out_of_range for text shorter
  // than Md5HexLength.
  return Storage::IsMd5Hex(checksum.substr(0, Storage::Md5HexLength)) &&
         std::ranges::count(ValidSuffixes, checksum.substr(Storage::Md5HexLength)) > 0;
}

Path GetImagePath(std::string_view checksum) {
  if (!IsValidChecksum(checksum)) throw std::invalid_argument("Invalid image checksum");
  // Any form with -t in it belongs to the thumbnail folder, so D-rc-t gives the same path here as
  // GetImageThumbPath gives for D-rc.
  const bool isThumb = checksum.find(ThumbSuffix) != checksum.npos;
  return Storage::GetFilePath(isThumb ? Storage::Folder::ImageThumbCache : Storage::Folder::Images,
                              fmt::format("{}.jpg", checksum));
}

Path GetImageThumbPath(std::string_view checksum, int /*thumbSize*/) {
  if (!IsValidChecksum(checksum)) throw std::invalid_argument("Invalid image checksum");
  return Storage::GetFilePath(Storage::Folder::ImageThumbCache,
                              fmt::format("{}{}.jpg", checksum, ThumbSuffix));
}

void AddImage(const ImageBytes& bytes) {
  // The name is the plain MD5, without the -rc that GetOrCreateImageBytes may add.
  if (HasBytes(bytes)) AddImage(Storage::ChecksumBytes(*bytes), bytes);
}

void AddImage(std::string_view checksum, const ImageBytes& bytes) {
  if (!HasBytes(bytes) || !AssertValid(checksum)) return;
  const Path path = GetImagePath(checksum);
  // Names follow content, so an equal size is taken to mean the same file. One of another size,
  // such as a file cut short, is written again.
  if (Storage::GetFileSize(path) != std::ssize(*bytes)) ReplaceFile(path, *bytes);
}

ImageBytes LoadImageBytesFromChecksum(std::string_view checksum) {
  return AssertValid(checksum) ? LoadImageBytesFromFile(GetImagePath(checksum)) : nullptr;
}

ImageBytes LoadImageBytesFromFile(const Path& path) {
  if (std::optional<Bytes> bytes = ReadFile(path)) return Share(std::move(*bytes));
  Log::Info("Photo:  Image file doesn't exist to load bytes");
  return nullptr;
}

// The checksum is a copy because GetOrCreateTexture may rename it to the recompressed image; the
// caller's stays as it was. Only a std::runtime_error from encoding or writing becomes false here,
// and other exceptions pass through.
bool CreateThumb(std::string checksum, const Path& thumbFile, int newHeight, int jpgQuality) {
  ImageBytes bytes;
  const render::TexturePtr texture = GetOrCreateTexture(checksum, bytes, true);
  if (!texture || !Report::Assert(newHeight > 0, "A thumbnail needs a height")) return false;

  const Picture thumb = ResampleImage(texture->Pixels(), ThumbSize(texture->Size(), newHeight));
  try {
    ReplaceFile(thumbFile, media::EncodeJpeg(thumb, jpgQuality));
    return true;
  } catch (const std::runtime_error& error) {
    Log::Error("Error while trying to create thumbnail: {}", error.what());
    return false;
  }
}

}  // namespace QV::ImageStore
