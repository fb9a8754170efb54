#include "cloud/session/functions.h"

#include "cloud/session/session.h"
#include "core/report.h"
#include "platform/base/log.h"

void CloudFunctions::Invoke(const std::string& functionName, bool quiet, const std::string& payload,
                            std::function<void(std::string_view)> done) {
  if (!quiet) Log::Info("Invoking Lambda function {}", functionName);
  Await(Facet<CloudSession>().Functions().Invoke(functionName, payload),
        [=](const cloud::InvokeResponse* response, const std::exception_ptr& error) {
          if (!response) {
            if (!quiet) Log::Error("Error calling Lambda function {}", functionName);
            QV::Report::Error(OutputFlattenedExceptions(error), "LambdaException");
            return done({});
          }
          if (!quiet) Log::Info("Successfully called Lambda function {}", functionName);
          if (const auto message = LambdaErrorResponse::MessageIn(response->payload)) {
            Log::Error("Lambda error response: {}", *message);
            return done({});
          }
          done(response->payload);
        });
}

std::optional<std::string> CloudFunctions::LambdaErrorResponse::MessageIn(std::string_view text) {
  const auto answer = QV::Storage::TryJsonToObject<LambdaErrorResponse>(text);
  return answer ? answer->errorMessage : std::nullopt;
}
