// Downloads that give up on a stalled server and are patient with a slow one. When a try's timeout
// runs out, the timeout doubles; the try goes on if it has made progress, and otherwise the next
// one starts. An error from the network or the server ends the download at once. Failures are
// logged. Main thread only, and so are the callbacks.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/net/http.h"
#include "platform/render/texture.h"

namespace QV::WWWDownloader {

/// Shared by all downloads.
struct Patience {
  float Timeout = 6;              ///< The first, in seconds.
  float ProgressToExtend = 0.1f;  ///< The share of the whole that earns more time.
  int Tries = 1;
};
Patience& CurrentPatience();

enum class DownloadType {
  unknown,
  searchImage,  ///< Changes to short timeouts and several tries, for all later downloads too.
};

/// Gets nothing after a failure.
template <class T>
using Callback = std::function<void(const std::optional<T>&)>;
/// Gets null after a failure.
using TextureCallback = std::function<void(const render::TexturePtr&)>;

/// Gives the finished transfer, which may have an error; nothing when every try timed out.
void Download(std::string url, Callback<net::Transfer> fnDownloaded,
              DownloadType dlt = DownloadType::unknown);

void DownloadBytes(std::string url, Callback<Bytes> fnDownloaded,
                   DownloadType dlt = DownloadType::unknown);
void DownloadText(std::string url, Callback<std::string> fnDownloaded);

// These replace the file at `destPath`, or leave it as it is.

void DownloadFile(std::string url, Path destPath, std::function<void(bool)> fnDownloaded);
/// Gives the MD5 of the file.
void DownloadAndChecksumFile(std::string url, Path destPath, Callback<std::string> fnDownloaded);
void DownloadFileBytes(std::string url, Path destPath, Callback<Bytes> fnDownloaded,
                       DownloadType dlt = DownloadType::unknown);

// Pictures

void DownloadTextureReadable(std::string url, TextureCallback fnDownloaded);
/// The same, as every texture is readable here.
void DownloadTextureNonReadable(std::string url, TextureCallback fnDownloaded);
/// Gives `destination`, with the picture and its size.
void DownloadIntoTexture(std::string url, render::TexturePtr destination,
                         TextureCallback fnDownloaded);

}  // namespace QV::WWWDownloader
