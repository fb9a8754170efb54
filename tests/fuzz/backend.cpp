// A user's signed request with any body. The input's lines are the method, the path after its first
// slash, the database operation (or an empty line), and then the body. "@me" stands for the user's
// id.
//
// Besides not crashing, the backend must never answer with a failure of its own, show another
// user's private facts, or let their row change.
#include <cstdlib>

#include "backend/service.h"
#include "backend/store/file_object_store.h"
#include "backend/store/sqlite_database.h"
#include "platform/base/text.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace backend;

constexpr std::string_view UserId = "us-east-1:me";
// Too long for the fuzzer to learn from a comparison and send back.
const std::string PrivateFact = RandomHex(200);

const Config Settings{.client = {"key", "salt", "salt", "temporary"}, .signingSecret = "secret"};
const Item Victim = {{"Id", Text("ann")}, {"Name", Text("Ann")}, {"fbEmail", Text(PrivateFact)}};

cloud::AccessKeys UserKeys(Time now) {
  const Authenticator authenticator(Settings);
  const std::string token =
      authenticator.IdentityToken({Caller::Role::User, std::string(UserId)}, now);
  const Json keys = authenticator.Exchange({{"IdentityId", UserId}, {"Logins", {{"any", token}}}},
                                           now)["Credentials"];
  return {keys["AccessKeyId"], keys["SecretKey"], keys["SessionToken"]};
}

std::string_view TakeLine(std::string_view& text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  text.remove_prefix(std::min(text.size(), line.size() + 1));
  return line;
}

std::optional<HttpRequest> SignedRequest(std::string_view input) {
  static const Time now = Now();
  static const cloud::AccessKeys keys = UserKeys(now);

  HttpRequest request{
      .method = std::string(TakeLine(input)),
      .target = "/" + std::string(TakeLine(input)),
      .headers = {{"X-Amz-Target", std::string(TakeLine(input))}, {"x-api-key", "key"}},
      .body = std::string(input),
      .arrival = now};
  net::Request outgoing{request.method, "http://localhost" + request.target, request.headers,
                        ToBytes(input)};
  try {
    cloud::Sign(outgoing, keys,
                {std::chrono::floor<std::chrono::seconds>(now), "us-east-1",
                 std::string(SigningName(ProtocolOf(request)))});
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  request.headers = outgoing.headers;
  return request;
}

Service& TheService() {
  static const test::TempFolder folder;
  static Service service(
      Settings, {std::make_unique<SqliteDatabase>(folder / "items.sqlite",
                                                  SqliteDatabase::Durability::ProcessDeath),
                 std::make_unique<FileObjectStore>(folder.Root())});
  return service;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<HttpRequest> request =
      SignedRequest(ReplaceAll(AsText({data, size}), "@me", UserId));
  if (!request) return -1;
  Database& database = TheService().GetDatabase();
  database.PutIfAbsent(tables::Profiles, Victim);

  const HttpResponse response = TheService().Handle(*request);
  const bool leaks = response.body.find(PrivateFact) != std::string::npos;
  if (response.status >= 500 || leaks ||
      database.Get(tables::Profiles, {{"Id", Text("ann")}}) != Victim) {
    std::abort();
  }
  return 0;
}
