/*
 * Runs each download as a coroutine that sends a request, looks at it once a frame and aborts it
 * when the watchdog finds it stalled. The other functions are layers over that: DownloadBytes
 * reduces a transfer to its body or nothing, DownloadToFile writes the body before passing it on,
 * and the rest convert the result for their callers. The patience is shared, but each download
 * copies it at its start, so a later change does not touch those under way.
 */
#include "core/www_downloader.h"

#include <algorithm>

#include "core/checksum.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/media/picture_codec.h"

namespace QV::WWWDownloader {
namespace {

constexpr Patience SearchImagePatience{.Timeout = 1, .ProgressToExtend = 0.1f, .Tries = 5};

/// The HTTP client's own limit, which should never come before ours.
constexpr std::chrono::hours LongestTransfer{1};

/// The last segment of the path, for the log. The query stays out: it may hold a key.
std::string ShortName(std::string_view url) {
  // Without a "?" find gives npos, and substr keeps everything. "a/b/pic.jpg/?k=1" becomes
  // "pic.jpg".
  url = url.substr(0, url.find('?'));
  while (url.ends_with('/')) url.remove_suffix(1);
  // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole text is the name.
  return std::string(url.substr(url.rfind('/') + 1));
}

/// Decides when the tries of one download have stalled.
class Watchdog {
 public:
  Watchdog(Patience patience, std::string name)
      : _timeout(patience.Timeout),
        _progressToExtend(patience.ProgressToExtend),
        _name(std::move(name)) {}

  // The timeout is not reset: a doubled one carries over to the next try.
  void StartTry() { _waited = _lastProgress = 0; }

  /// Call it once a frame.
  bool HasStalled(float progress) {
    // A frame in which the app itself was held up is not the server's fault.
    _waited += std::min(engine::Time::UnscaledDelta(), engine::Time::MaxDelta);
    if (_waited <= _timeout) return false;

    // Doubled whether the try goes on or not. Five stalled tries that begin at 1 second wait about
    // 1 + 2 + 4 + 8 + 16 = 31 seconds in all.
    _timeout *= 2;
    // Progress counts from the last extension, not from the start. With a share of 0.1, a try at
    // 0.25 is extended, but if it has only reached 0.3 at the next timeout it has stalled.
    if (progress - _lastProgress < _progressToExtend) {
      Log::Info("Www download timed out from {} with progress: {}", _name, progress);
      return true;
    }
    Log::Info("Extended www download from {} due to progress: {}", _name, progress);
    _lastProgress = progress;
    _waited = 0;
    return false;
  }

 private:
  float _timeout;
  float _progressToExtend;
  std::string _name;
  float _waited = 0;
  float _lastProgress = 0;
};

// The parameters are values because the coroutine outlives the call that starts it; references
// could dangle after the first wait.
engine::Routine Fetch(std::string url, Patience patience, Callback<net::Transfer> done) {
  const std::string name = ShortName(url);
  const net::Request request{.url = url, .timeout = LongestTransfer};
  Watchdog watchdog(patience, name);

  for (int tries = 0; tries < patience.Tries; ++tries) {
    if (tries > 0) Log::Info("Retrying download from {}", name);
    watchdog.StartTry();
    const net::Transfer transfer = net::Send(request);
    // IsDone is asked first, so a transfer that finishes in the frame of its timeout still counts.
    while (!transfer.IsDone() && !watchdog.HasStalled(transfer.DownloadProgress())) {
      co_await engine::NextFrame();
    }
    if (transfer.IsDone()) {
      if (const auto error = transfer.Error()) Log::Info("Download error for {}: {}", name, *error);
      co_return done(transfer);
    }
    // Reached only after a stall. The old transfer is aborted before the next try sends the
    // request afresh.
    transfer.Abort();
  }
  // Also reached, without any request, when Tries is zero or less.
  done(std::nullopt);
}

/// DownloadFileBytes, with the name of the operation for the log.
void DownloadToFile(std::string url, Path destPath, Callback<Bytes> done, DownloadType dlt,
                    const char* operation) {
  // Captures copies, as it runs after this function has returned. The operation stays a bare
  // pointer, which holds because the callers pass __func__, a static array.
  const auto write = [=](const std::optional<Bytes>& bytes) {
    try {
      if (bytes) ReplaceFile(destPath, *bytes);
    } catch (const std::system_error& error) {
      Log::Error("{} writing file during {}: {}", error.what(), operation, destPath.string());
      // Bytes that arrived but could not be written count as a failed download.
      return done(std::nullopt);
    }
    // Outside the try block, so that an exception from the callback is not taken for a failed
    // write.
    done(bytes);
  };
  DownloadBytes(std::move(url), write, dlt);
}

}  // namespace

Patience& CurrentPatience() { return engine::World::Current().Service<Patience>(); }

void Download(std::string url, Callback<net::Transfer> fnDownloaded, DownloadType dlt) {
  // Set before the copy for Fetch is made, so this download already runs with the new values.
  if (dlt == DownloadType::searchImage) CurrentPatience() = SearchImagePatience;
  engine::StartRoutine(Fetch(std::move(url), CurrentPatience(), std::move(fnDownloaded)));
}

void DownloadBytes(std::string url, Callback<Bytes> fnDownloaded, DownloadType dlt) {
  const auto takeBody = [fnDownloaded](const std::optional<net::Transfer>& transfer) {
    if (!transfer || transfer->Error()) return fnDownloaded(std::nullopt);
    fnDownloaded(transfer->GetTask().Get().body);
  };
  Download(std::move(url), takeBody, dlt);
}

void DownloadText(std::string url, Callback<std::string> fnDownloaded) {
  DownloadBytes(std::move(url), [fnDownloaded](const std::optional<Bytes>& bytes) {
    fnDownloaded(bytes ? std::optional<std::string>(AsText(*bytes)) : std::nullopt);
  });
}

void DownloadFile(std::string url, Path destPath, std::function<void(bool)> fnDownloaded) {
  const auto tell = [fnDownloaded](const std::optional<Bytes>& bytes) {
    fnDownloaded(bytes.has_value());
  };
  DownloadToFile(std::move(url), std::move(destPath), tell, DownloadType::unknown, __func__);
}

void DownloadAndChecksumFile(std::string url, Path destPath, Callback<std::string> fnDownloaded) {
  const auto digest = [fnDownloaded](const std::optional<Bytes>& bytes) {
    // An empty body gives no digest, although the empty file has been written.
    const bool hasDigest = bytes && !bytes->empty();
    fnDownloaded(hasDigest ? std::optional(Storage::ChecksumBytes(*bytes)) : std::nullopt);
  };
  DownloadToFile(std::move(url), std::move(destPath), digest, DownloadType::unknown, __func__);
}

void DownloadFileBytes(std::string url, Path destPath, Callback<Bytes> fnDownloaded,
                       DownloadType dlt) {
  DownloadToFile(std::move(url), std::move(destPath), std::move(fnDownloaded), dlt, __func__);
}

void DownloadTextureReadable(std::string url, TextureCallback fnDownloaded) {
  // The single pixel is a placeholder until SetPixels brings the real picture.
  DownloadIntoTexture(std::move(url), std::make_shared<render::Texture>(Picture(1, 1)),
                      std::move(fnDownloaded));
}

void DownloadTextureNonReadable(std::string url, TextureCallback fnDownloaded) {
  DownloadTextureReadable(std::move(url), std::move(fnDownloaded));
}

void DownloadIntoTexture(std::string url, render::TexturePtr destination,
                         TextureCallback fnDownloaded) {
  DownloadBytes(std::move(url), [destination, fnDownloaded](const std::optional<Bytes>& bytes) {
    std::optional<Picture> picture = bytes ? media::DecodePicture(*bytes) : std::nullopt;
    // After a failed download or decoding the destination keeps the pixels it had.
    if (!picture) return fnDownloaded(nullptr);
    destination->SetPixels(std::move(*picture));
    fnDownloaded(destination);
  });
}

}  // namespace QV::WWWDownloader
