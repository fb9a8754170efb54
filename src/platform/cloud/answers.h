// Private to this folder: making sense of what a service answered.
#pragma once

#include "platform/cloud/errors.h"
#include "platform/cloud/wire_json.h"
#include "platform/net/http.h"

namespace cloud {

/// An answer that is not a success, in the JSON or the XML form of any of the services.
class Refusal {
 public:
  explicit Refusal(const net::Response& response);

  /// Whether the same request may well succeed in a moment.
  bool IsPassing() const;
  /// Whether it is the keys themselves that are expired or unknown.
  bool IsAboutKeys() const;
  /// The most specific of the errors in errors.h.
  std::exception_ptr ToError() const;

 private:
  int _status;
  std::string _code;
  std::string _message;
};

/// For a success that is not in the service's protocol, such as a hotspot's login page.
ServiceError MalformedAnswer(const net::Response& response);

/// The JSON body as a record. Throws MalformedAnswer.
template <class Record>
Record ReadAnswer(const net::Response& response) {
  try {
    return wire::FromJson<Record>(wire::Parse(response.Text()));
  } catch (const wire::FormatError&) {
    throw MalformedAnswer(response);
  }
}

}  // namespace cloud
