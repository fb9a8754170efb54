#pragma once

#include <fstream>

#include "platform/base/types.h"

struct GifFileType;

namespace zq {

/// The records of a GIF file with one palette. Every call throws when it fails. A file that is
/// not finished is deleted.
class GifFile {
 public:
  GifFile(Path path, IVec2 size, std::span<const Rgba8> colors, bool loops);
  ~GifFile();

  /// Lays palette indices, top row first, over the frames before. GifPalette::Transparent lets
  /// those show through; only the rectangle round the other indices is stored.
  void AddFrame(std::span<std::uint8_t> indices, int hundredths);
  void Finish();

 private:
  struct Close {
    void operator()(GifFileType* gif) const;
  };

  void WriteHeader(std::span<const Rgba8> colors);
  void WriteEndlessLoop();
  /// Throws when a call of the library has failed, or the file has.
  void Check(bool succeeded = true) const;

  Path _path;
  IVec2 _size;
  std::ofstream _stream;
  std::unique_ptr<GifFileType, Close> _gif;
  bool _hasFrames = false;
  bool _finished = false;
};

}  // namespace zq
