// Whatever a service answers, or an address says, is read without harm.
#include <cstdlib>

#include "platform/cloud/answers.h"
#include "platform/cloud/database_records.h"
#include "platform/cloud/signature.h"
#include "platform/cloud/xml.h"
#include "platform/net/url.h"

namespace {

// Calls abort directly and not through assert, so the check also holds where NDEBUG is defined.
void Require(bool holds) {
  if (!holds) std::abort();
}

void ReadAsPage(const net::Response& response) {
  using namespace cloud;
  // ServiceError is the one accepted refusal; any other exception escapes and ends the run.
  try {
    const auto page = ReadAnswer<QueryResponse>(response);
    // The items must survive being written out and read again.
    Require(wire::FromJson<QueryResponse>(wire::ToJson(page)).items == page.items);
  } catch (const ServiceError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const net::Response response{.status = 400, .body = Bytes(data, data + size)};
  const std::string_view text = response.Text();
  ReadAsPage(response);
  cloud::Refusal(response).ToError();
  cloud::ParseAuthorization(text);
  cloud::ParseSigningTime(text);
  net::IsConfidentialUrl(text);
  net::ParseQuery(text);
  // Holds only if the encoder also escapes the percent sign: "%41" must come back as three
  // characters, not as "A".
  Require(net::PercentDecode(net::PercentEncodePath(text)) == text);
  Require(cloud::xml::FindText(cloud::xml::TextElement("Key", text), "Key") == text);
  return 0;
}
