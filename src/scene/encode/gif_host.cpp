/*
 * Sends a GIF from disk to the hosting service and hands the callback a public address built from
 * the id in the JSON answer. UploadGif reads the file and the settings first and calls back at
 * once when either is lacking; otherwise a routine waits for the transfer, frame by frame, and
 * passes the answer's text to Decide. A network failure becomes an empty text, so Decide alone
 * settles the outcome of a request. Its branches each call back once, and a new one has to do so
 * too.
 */
#include "scene/encode/gif_host.h"

#include "core/checksum.h"
#include "core/report.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/engine/routine.h"
#include "platform/host/profile.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "tuning/record/tunables.h"

namespace VelvaneGiphy {
namespace {

struct Service {
  std::string uploadUrl;
  std::string mediaUrl;  ///< Up to and with MediaPath.
  std::string key;
};

/// Nothing, with the reason logged, unless all three settings are there and the key would travel
/// only over TLS or to this machine.
std::optional<Service> ConfiguredService() {
  const host::Settings& settings = host::CurrentSettings();
  const std::string upload = settings.Text("gif_host.upload_url");
  const std::string media = settings.Text("gif_host.media_url");
  Service service{net::JoinUrl(upload, UploadPath), net::JoinUrl(media, MediaPath),
                  settings.Text("gif_host.key")};
  if (upload.empty() || media.empty() || service.key.empty()) {
    Log::Warning("The GIF host is not set up: gif_host.upload_url, media_url and key are needed");
    return std::nullopt;
  }
  // Only the upload address is tested, because the key goes there; the media address just forms
  // the public link.
  if (!net::IsConfidentialUrl(service.uploadUrl)) {
    Log::Error("The GIF host's key is only sent over https, not to {}", upload);
    return std::nullopt;
  }
  return service;
}

net::Request UploadRequest(const Service& service, const Path& filepath, const Bytes& bytes,
                           const std::string& tags) {
  net::Request request{.method = "POST", .url = service.uploadUrl};
  // With this switch on, the key is in the query as well as in the form. Encoding keeps a
  // character such as & from ending the value early.
  if (Tuner::Data.GiphyBackupScheme) request.url += "?api_key=" + net::PercentEncode(service.key);

  std::vector<net::FormPart>& form = request.form;
  form.push_back({"api_key", ToBytes(service.key)});
  form.push_back({"username", ToBytes(UserName)});
  if (!tags.empty()) form.push_back({"tags", ToBytes(tags)});
  form.push_back({"file", ToBytes("file")});
  // The name sent is the checksum of the bytes with the file's own extension, so the local file
  // name stays out of the request.
  form.push_back({"file", bytes, QV::Storage::ChecksumBytes(bytes) + filepath.extension().string(),
                  "application/octet-stream"});
  return request;
}

/// The body of the answer, empty when none came.
std::string ReplyText(const net::Transfer& transfer) {
  try {
    return std::string(transfer.GetTask().Get().Text());
  } catch (const net::NetworkError& error) {
    Log::Info("GIF upload failed: {}", error.what());
    return {};
  }
}

void Decide(const Path& filepath, const std::string& mediaUrl, std::string_view body,
            const UploadGifCallback& done) {
  const std::optional<GiphyResponse> reply = QV::Storage::TryJsonToObject<GiphyResponse>(body);
  if (!reply) {
    QV::Report::Error("Error uploading " + filepath.string() + " to Giphy", "GiphyUploadError");
    return done(std::nullopt, std::nullopt);
  }
  const std::optional<std::string> metaMsg = reply->meta ? reply->meta->msg : std::nullopt;
  // A missing id and an empty one are treated alike. With the id abc the address ends in
  // /media/abc/giphy.gif. The text from "meta" goes along even then, so a text in the callback is
  // no sign of failure.
  if (reply->data && !reply->data->id.value_or("").empty()) {
    const std::string url = mediaUrl + *reply->data->id + GifUrlSuffix;
    Log::Info("Giphy upload success file:{} url:{}", filepath.string(), url);
    return done(url, metaMsg);
  }
  if (reply->meta) {
    QV::Report::Error(fmt::format("Giphy error status:{} msg:{}", reply->meta->status.value_or(0),
                                  metaMsg.value_or("")),
                      "GiphyError");
    return done(std::nullopt, metaMsg);
  }
  if (!reply->message.value_or("").empty()) {
    QV::Report::Error("Giphy error message: " + *reply->message, "GiphyError");
    return done(std::nullopt, reply->message);
  }
  done(std::nullopt, std::nullopt);
}

// The parameters are values because the routine outlives the call to UploadGif; references would
// dangle after the first wait.
engine::Routine RequestCR(Path filepath, net::Request request, std::string mediaUrl,
                          UploadGifCallback done) {
  const net::Transfer transfer = net::Send(std::move(request));
  while (!transfer.IsDone()) co_await engine::NextFrame();

  // Asked for only once the transfer is done, so that Get has no reason to hold up the frame.
  const std::string body = ReplyText(transfer);
  Log::Info("giphy response: {}", body);
  Decide(filepath, mediaUrl, body, done);
}

}  // namespace

void UploadGif(const Path& filepath, const std::string& tags, UploadGifCallback fnUploadedGif) {
  const std::optional<Bytes> bytes = ReadFile(filepath);
  if (!bytes) {
    Log::Warning("No GIF to upload at {}", filepath.string());
    return fnUploadedGif(std::nullopt, std::nullopt);
  }
  const std::optional<Service> service = ConfiguredService();
  if (!service) return fnUploadedGif(std::nullopt, std::nullopt);

  engine::StartRoutine(RequestCR(filepath, UploadRequest(*service, filepath, *bytes, tags),
                                 service->mediaUrl, std::move(fnUploadedGif)));
}

}  // namespace VelvaneGiphy
