/*
 * Finds a function by name, runs it for a logged-in user and turns its result into an HTTP
 * response.
 */
#include "backend/functions.h"

#include <fmt/format.h>

#include "backend/store/refusal.h"

namespace backend {

HttpResponse Functions::Invoke(const Caller& caller, std::string_view name,
                               const Json& request) const {
  if (caller.role != Caller::Role::User) throw Denied("Only a user may call a function");
  const auto function = _functions.find(name);
  if (function == _functions.end()) {
    throw Refusal(404, "ResourceNotFoundException", fmt::format("Function not found: {}", name));
  }
  // Only a Refusal from the function itself becomes an ordinary response, marked by the header;
  // the two thrown above, and other exceptions, leave Invoke.
  try {
    return JsonResponse(function->second(caller.id, request));
  } catch (const Refusal& refusal) {
    HttpResponse failure =
        JsonResponse({{"errorType", refusal.code}, {"errorMessage", refusal.what()}});
    failure.headers.emplace_back("X-Amz-Function-Error", "Handled");
    return failure;
  }
}

void Functions::Add(std::string name, Function function) {
  // Adding a name again replaces its function.
  _functions[std::move(name)] = std::move(function);
}

}  // namespace backend
