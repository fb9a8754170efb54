#pragma once

#include "cloud/session/cloud_facet.h"
#include "core/json_text.h"

/// Calls the backend's functions. Requests and answers are described records, sent as JSON.
/// `quiet` keeps a call out of the log, but a failed request is reported all the same.
class CloudFunctions : public virtual CloudFacet {
 public:
  /// What a function, or the login endpoint, answers when it fails.
  struct LambdaErrorResponse {
    std::optional<std::string> errorMessage;

    /// The message in a text that is such an answer.
    static std::optional<std::string> MessageIn(std::string_view text);

    BOOST_DESCRIBE_CLASS(LambdaErrorResponse, (), (errorMessage), (), ())
  };

  template <class TypeIn>
  void LambdaCall(const std::string& functionName, bool quiet, const TypeIn& request) {
    Invoke(functionName, quiet, QV::Storage::ObjectToJson(request), Ignore);
  }

  /// `done` gets nothing after any failure, or an answer that is no `TypeOut`.
  template <class TypeOut, class TypeIn>
  void LambdaCallResponse(const std::string& functionName, bool quiet, const TypeIn& request,
                          std::function<void(const std::optional<TypeOut>&)> done) {
    Invoke(functionName, quiet, QV::Storage::ObjectToJson(request),
           [done = std::move(done)](std::string_view answer) {
             done(QV::Storage::TryJsonToObject<TypeOut>(answer));
           });
  }

 private:
  /// The answer is empty after a failure.
  void Invoke(const std::string& functionName, bool quiet, const std::string& payload,
              std::function<void(std::string_view answer)> done);
};
