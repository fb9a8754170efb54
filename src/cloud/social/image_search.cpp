/*
 * Sends a lower-case search text to a Lambda function and turns the packed answer into scene rows:
 * Base64, then decompression, then JSON. A failure at any of these steps is reported and comes out
 * as a null list. The last good answer stays in memory beside its text, so repeating the search
 * makes no call.
 */
#include "cloud/social/image_search.h"

#include "cloud/records/function_records.h"
#include "cloud/session/aws_constants.h"
#include "cloud/session/events.h"
#include "cloud/session/functions.h"
#include "core/report.h"
#include "core/stored_file.h"
#include "core/unicode.h"
#include "platform/base/crypto.h"
#include "platform/base/log.h"
#include "platform/net/url.h"
#include "tuning/record/tunables.h"

namespace {

using QV::ImageSearchFaceResponse;
using Pictures = std::vector<QV::SearchFaceImage>;

// The size stated in the answer is checked first, since it is handed to Decompress as the size to
// expect.
std::optional<Bytes> Inflate(const ImageSearchFaceResponse& response) {
  if (response.UncompressedSize > ImageSearchFaceResponse::MaxUncompressedSize) return std::nullopt;
  const std::optional<Bytes> stream = FromBase64(response.SearchResult);
  return stream ? QV::Storage::Decompress(*stream, response.UncompressedSize) : std::nullopt;
}

std::optional<Pictures> Parse(ByteSpan json) {
  try {
    return QV::Storage::JsonToObject<Pictures>(AsText(json));
  } catch (const QV::Json::Error&) {
    return std::nullopt;
  }
}

QV::SceneList Failure(const std::string& message, std::string_view tag) {
  QV::Report::Error(message, tag);
  return nullptr;
}

// Null means failure. An answer without pictures gives an empty list instead, which counts as a
// result and is kept.
QV::SceneList RowsOf(const std::optional<ImageSearchFaceResponse>& response) {
  if (!response) return Failure("Image search error", "ImageSearchError");
  const std::optional<Bytes> json = Inflate(*response);
  if (!json) return Failure("Image search decompression error", "ImageSearchDecompressError");
  Log::Info("Image search compressed: {} decompressed: {} cached: {}",
            response->SearchResult.size(), json->size(),
            CloudAnalytics::FlagText(response->Cached));
  const std::optional<Pictures> pictures = Parse(*json);
  if (!pictures) return Failure("Image search decoding error", "ImageSearchDecodeError");

  auto rows = std::make_shared<QV::SceneRows>();
  // The binding goes by position, so it relies on the order of the fields in SearchFaceImage.
  for (const auto& [width, height, thumbUrl, url] : *pictures) {
    rows->push_back(std::make_shared<QV::SceneQueryItem>(QV::SceneQueryItem{
        .ThumbX = width, .ThumbY = height, .ThumbURL = thumbUrl, .ImageURL = url}));
  }
  return rows;
}

}  // namespace

void CloudImageSearch::ImageSearchFace(std::string_view search, int maxCount, bool userTyped,
                                       ListCallback<QV::SceneList> fnSearched) {
  if (search.empty() || !Tuner::Data.UseImageSearch) return fnSearched(nullptr);
  const std::string text = QV::Unicode::ToLower(search);
  // Compared after lowering, so "Anna" and "anna" share one answer. A repeat sends no event, and
  // its caller gets the same list object as the first.
  if (text == _lastImageSearch) return fnSearched(_lastImageSearchResults);

  Log::Info("Image search: {}", text);
  Facet<CloudFunctions>().LambdaCallResponse<ImageSearchFaceResponse>(
      QV::AwsConstants::LambdaFnImgSearchFace, false,
      QV::ImageSearchFaceParams{.Search = net::PercentEncode(text), .MaxCount = maxCount},
      [=, this](const std::optional<ImageSearchFaceResponse>& response) {
        const QV::SceneList rows = RowsOf(response);
        // A failure leaves the older answer in place, and the failed text is tried again next
        // time. Rows exist only if `response` holds a value, so it can be read below.
        if (rows) {
          _lastImageSearch = text;
          _lastImageSearchResults = rows;
          if (userTyped) Facet<CloudEvents>().EventSearch(text, response->Cached);
        }
        fnSearched(rows);
      });
}
