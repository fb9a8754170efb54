/*
 * Answers a search with a list of pictures, sent as JSON that is compressed and then put in
 * base64. ScenesTagged turns the search text into a tag and fetches the public scenes that carry
 * it, best first. SearchFaces walks them in that order, and PictureOf gives each new photo its
 * addresses and size until enough are found.
 */
#include "backend/face_search.h"

#include <algorithm>

#include "backend/public_scenes.h"
#include "backend/store/refusal.h"
#include "core/json_text.h"
#include "core/search_tag.h"
#include "core/stored_file.h"
#include "platform/base/crypto.h"
#include "platform/media/picture_codec.h"
#include "platform/net/url.h"

namespace backend {
namespace {

constexpr int MaxPictures = 100;
constexpr int ScenesPerIndex = 100;
constexpr int CompressionLevel = 6;

/// Nothing while the photo has no thumbnail.
std::optional<QV::SearchFaceImage> PictureOf(const std::string& checksum, ObjectStore& objects,
                                             const std::string& url) {
  const ObjectName photo(buckets::Photos, checksum + ".jpg");
  const ObjectName thumb(buckets::PhotoThumbs, checksum + "-t.jpg");
  // A missing thumbnail is read as empty bytes, so it ends like one that cannot be read. The size
  // is the thumbnail's, not the photo's.
  const auto info = media::ReadPictureInfo(objects.Get(thumb).value_or(Bytes()));
  if (!info) return std::nullopt;
  return {{info->size.x, info->size.y, url + thumb.UrlPath(), url + photo.UrlPath()}};
}

PublicScenes::Scenes ScenesTagged(Database& database, std::string_view encodedText) {
  const std::optional<std::string> tag =
      QV::AwsUtils::PrepTag(net::PercentDecode(encodedText), false);
  if (!tag) throw Invalid("Search is not percent-encoded");
  // Gallery cuts the tags it stores to this length, so a longer one could match nothing.
  if (tag->empty() || tag->size() > MaxNameBytes) return {};
  return PublicScenes(database).BestRanked({{"Tag1", *tag}, {"Tag2", *tag}}, ScenesPerIndex);
}

}  // namespace

QV::ImageSearchFaceResponse SearchFaces(Database& database, ObjectStore& objects,
                                        const std::string& url,
                                        const QV::ImageSearchFaceParams& request) {
  std::vector<QV::SearchFaceImage> pictures;
  std::set<std::string> tried;
  for (const QV::VelvaneScene& scene : ScenesTagged(database, request.Search)) {
    // A MaxCount of zero or less stops here at once, and the answer is an empty list.
    if (std::ssize(pictures) >= std::min(request.MaxCount, MaxPictures)) break;
    // Noted before the thumbnail is looked for, so a photo without one is not tried again for its
    // next scene.
    if (!tried.insert(scene.ImageId).second) continue;
    if (const auto picture = PictureOf(scene.ImageId, objects, url)) pictures.push_back(*picture);
  }

  const std::string json = QV::Storage::ObjectToJson(pictures);
  const Bytes compressed = QV::Storage::ZlibCompress2(AsBytes(json), CompressionLevel).value();
  // The size is that of the JSON before compression.
  return {ToBase64(compressed), static_cast<int>(json.size())};
}

}  // namespace backend
