#include "backend/picture_checks.h"

#include <algorithm>

#include <fmt/format.h>

#include "backend/store/refusal.h"
#include "cloud/records/loose_number.h"
#include "cloud/records/row_texts.h"
#include "core/video_tile_file.h"
#include "platform/base/text.h"
#include "platform/media/picture_codec.h"

namespace backend {
namespace {

namespace bounds = QV::PictureBounds;

struct BucketLimit {
  std::string_view bucket;
  int side;      ///< The longer side of what it takes.
  bool forTile;  ///< And only what a tile can decode within its bounds.
};

// clang-format off
constexpr BucketLimit BucketLimits[] = {
  {buckets::Photos,      bounds::PhotoSide,     false},
  {buckets::PhotoThumbs, bounds::ThumbnailSide, true},
  {buckets::Avatars,     bounds::AvatarSide,    true},
  {buckets::SceneThumbs, bounds::ThumbnailSide, true},
};
// clang-format on

Denied Refused(std::string_view what) { return Denied(fmt::format("You may not store {}", what)); }

/// Nothing for contents that are no animated thumbnail; throws for one that breaks the bounds.
std::optional<QV::VideoTileFile> AnimatedThumbOf(ByteSpan contents) {
  try {
    return QV::ReadVideoTileFile(contents, bounds::OthersAnimated);
  } catch (const std::runtime_error&) {
    throw Refused("an animated thumbnail of that size");
  }
}

void CheckPicture(const BucketLimit& limit, ByteSpan contents) {
  const std::optional<media::PictureInfo> info = media::ReadPictureInfo(contents);
  if (!info) return;
  const bool fits = std::max(info->size.x, info->size.y) <= limit.side &&
                    (!limit.forTile || bounds::TileDivisor(*info));
  if (!fits) throw Refused(fmt::format("a picture of {} x {} pixels", info->size.x, info->size.y));
}

// What rows say about pictures

/// The value that the write gives the attribute, unless it removes it.
std::vector<const AttributeValue*> ValuesWritten(const Write& write, std::string_view attribute,
                                                 const auto& matches) {
  std::vector<const AttributeValue*> values;
  for (const auto& [name, value] : write.item) {
    if (matches(name)) values.push_back(&value);
  }
  for (const Change& change : write.changes) {
    if (!matches(change.attribute) || change.kind == Change::Kind::Remove) continue;
    const AttributeValue* value = change.Constant();
    // A value copied from another attribute would escape the check.
    if (!value || change.kind != Change::Kind::Set) throw Refused(fmt::format("{} so", attribute));
    values.push_back(value);
  }
  return values;
}

/// An avatar string gives the picture's address third and the time when it was stored fifth. A
/// picture with a time lies in the avatars bucket, which is where apps fetch it, and its address
/// only tells its owner where it came from; one without is fetched from its address by every
/// viewer. What is no avatar string names no picture, and apps show none.
void CheckAvatarString(const AttributeValue& value) {
  enum Field : std::size_t { Url = 2, Time = 4 };
  const std::string* text = value.S();
  if (!text) return;
  const std::vector<std::string_view> fields = Split(*text, ',');
  const std::string_view address = fields.size() > Url ? Trim(fields[Url]) : "";
  const std::int64_t time =
      fields.size() > Time ? QV::ParseLooseNumber<std::int64_t>(fields[Time]).value_or(0) : 0;
  if (!address.empty() && time == 0) throw Refused("an avatar from elsewhere");
}

IVec2 StoredSize(ObjectStore& objects, std::string_view bucket, const std::string& key) {
  const std::optional<Bytes> contents = objects.Get(ObjectName(bucket, key));
  if (!contents) return {};
  if (bucket == buckets::AnimatedThumbs) {
    const std::optional<QV::VideoTileFile> file = AnimatedThumbOf(*contents);
    return file ? IVec2(file->header.width, file->header.height) : IVec2();
  }
  const std::optional<media::PictureInfo> info = media::ReadPictureInfo(*contents);
  return info ? info->size : IVec2();
}

/// The text must describe the files that the scene's owner has stored, which apps lay out by it.
void CheckThumbSize(const Item& key, const AttributeValue& value, ObjectStore* objects) {
  if (!objects) throw Refused("a ThumbSize here");
  const std::string* text = value.S();
  if (!text) throw Refused("a ThumbSize that is no text");
  const QV::AwsUtils::ThumbSizes sizes = QV::AwsUtils::SplitThumbString(*text);
  const std::string name = fmt::format("{}/{}", TextOf(key, "UserId"), TextOf(key, "SceneId"));
  const bool stillFits =
      StoredSize(*objects, buckets::SceneThumbs, name + ".jpg") == IVec2(sizes.sizeX, sizes.sizeY);
  const bool animatedFits = sizes.animThumbFormat.empty() ||
                            StoredSize(*objects, buckets::AnimatedThumbs, name + ".vt") ==
                                IVec2(sizes.animSizeX, sizes.animSizeY);
  if (!stillFits || !animatedFits) throw Refused("a ThumbSize that its thumbnails do not have");
}

}  // namespace

void CheckUploadedPicture(const ObjectAccess& access) {
  if (access.caller.role == Caller::Role::Operator || access.action != Put) return;
  const std::string_view bucket = access.name.Bucket();
  if (bucket == buckets::AnimatedThumbs) {
    AnimatedThumbOf(access.contents);
    return;
  }
  const auto limit = std::ranges::find(BucketLimits, bucket, &BucketLimit::bucket);
  if (limit != std::end(BucketLimits)) CheckPicture(*limit, access.contents);
}

void CheckPictureFields(const ItemAccess& access, ObjectStore* objects) {
  if (access.caller.role == Caller::Role::Operator || !access.write) return;
  const Write& write = *access.write;
  const auto isAvatar = [](std::string_view name) { return name.ends_with("AvatarThumb"); };
  for (const AttributeValue* value : ValuesWritten(write, "an avatar", isAvatar)) {
    CheckAvatarString(*value);
  }
  if (access.table.name != tables::Scenes) return;
  const auto isThumbSize = [](std::string_view name) { return name == "ThumbSize"; };
  for (const AttributeValue* value : ValuesWritten(write, "a ThumbSize", isThumbSize)) {
    CheckThumbSize(write.key, *value, objects);
  }
}

}  // namespace backend
