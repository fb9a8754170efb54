// Uploads an exported GIF to the GIF-hosting service, which answers with the GIF's public address.
// The service's upload address, media address and API key are the settings gif_host.upload_url,
// gif_host.media_url and gif_host.key; with any of them unset no upload is made. The key is never
// logged. Main thread only, and so is the callback.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/describe.h"
#include "platform/base/types.h"

namespace VelvaneGiphy {

inline constexpr char UploadPath[] = "/v1/gifs";
inline constexpr char MediaPath[] = "/media/";
inline constexpr char GifUrlSuffix[] = "/giphy.gif";
inline constexpr char UserName[] = "quorvel";

struct GiphyData {
  std::optional<std::string> id;  ///< The service's id of the upload.
};
BOOST_DESCRIBE_STRUCT(GiphyData, (), (id))

struct GiphyMeta {
  std::optional<int> status;
  std::optional<std::string> msg;
};
BOOST_DESCRIBE_STRUCT(GiphyMeta, (), (status, msg))

/// The service's answer, of which only these keys are read.
struct GiphyResponse {
  std::optional<GiphyData> data;  ///< Present on success.
  std::optional<GiphyMeta> meta;
  std::optional<std::string> message;  ///< An error text the service may send in place of "meta".
};
BOOST_DESCRIBE_STRUCT(GiphyResponse, (), (data, meta, message))

/// The public address of the GIF, or nothing; and the service's own text, or nothing.
using UploadGifCallback = std::function<void(const std::optional<std::string>& url,
                                             const std::optional<std::string>& errorMsg)>;

/// Returns at once; `fnUploadedGif` is called exactly once, in a later frame when a request is
/// sent. `tags` is a comma-separated list, and may be empty.
void UploadGif(const Path& filepath, const std::string& tags, UploadGifCallback fnUploadedGif);

}  // namespace VelvaneGiphy
