// Thumbnails and scene rows as the app stores them, for the tests of the backend and its galleries.
#pragma once

#include "backend/public_scenes.h"
#include "core/stored_file.h"
#include "core/video_tile_file.h"
#include "platform/media/picture_codec.h"
#include "tests/backend/requests.h"
#include "tests/support/pictures.h"

namespace test {

inline Bytes Jpeg(int width, int height) { return media::EncodeJpeg(Lopsided(width, height), 85); }

/// An animated thumbnail of flat frames.
inline Bytes AnimatedThumb(IVec2 size, int frames) {
  QV::VideoTileHeader header{QV::VideoTileFile::Version, {}, size.x, size.y};
  Bytes data;
  for (int frame = 0; frame < frames; ++frame) {
    const Bytes jpeg = media::EncodeJpeg(Picture(size.x, size.y, {90, 90, 90, 255}), 75);
    header.frameLengths.push_back(static_cast<int>(jpeg.size()));
    data.insert(data.end(), jpeg.begin(), jpeg.end());
  }
  Bytes file = QV::Storage::SaveToBytes(header, QV::Storage::Flags::Default);
  QV::Storage::SaveStreamBytes(data, file, QV::Storage::Flags::CompressedFast);
  return file;
}

/// A row that the lists take, with its counters at 0, to be written straight to a store.
inline Item ListedScene(const std::string& userId, const std::string& sceneId,
                        const std::string& thumbSize, std::int64_t time, int rank,
                        std::string_view category = "n") {
  return With(backend::SceneKey(userId, sceneId), {{"Name", S("Somebody")},
                                                   {"ImageId", S(std::string(32, 'f'))},
                                                   {"ThumbSize", S(thumbSize)},
                                                   {"CreateTimeUTC", N(time)},
                                                   {"ModTimeUTC", N(time)},
                                                   {"RankCat", S(category)},
                                                   {"Rank", N(rank)},
                                                   {"LifeViews", N(0)},
                                                   {"RecentViews", N(0)},
                                                   {"LifeDownloads", N(0)},
                                                   {"RecentDownloads", N(0)},
                                                   {"Likes", N(0)},
                                                   {"Shares", N(0)}});
}

}  // namespace test
