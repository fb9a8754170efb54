/*
 * Turns calls on objects and buckets into S3 requests and checks the answers. Each operation
 * describes its request in a local function, `build`, which the helper Send runs at once, so that
 * a rejected name becomes a faulted task and not a throw. Names that go into a path are checked
 * first and encoded afterwards. Readers of the answers throw when the form is wrong, which faults
 * the task in turn.
 */
#include "platform/cloud/storage.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/base/crypto.h"
#include "platform/base/text.h"
#include "platform/cloud/answers.h"
#include "platform/cloud/xml.h"
#include "platform/net/url.h"

namespace cloud {
namespace {

constexpr int NoContent = 204;
constexpr std::string_view Namespace = "http://s3.amazonaws.com/doc/2006-03-01/";
/// A bucket is made here unless another region is named, and naming this one is an error.
constexpr std::string_view HomeRegion = "us-east-1";

// There is no default label, so a compiler can warn about an enumerator that is not handled. A
// value outside the enumeration is sent as private.
std::string AclName(CannedAcl acl) {
  switch (acl) {
    case CannedAcl::PublicRead:
      return "public-read";
    case CannedAcl::AuthenticatedRead:
      return "authenticated-read";
    case CannedAcl::Private:
      break;
  }
  return "private";
}

/// "." and ".." would be resolved on the way, and the request reach another object than it names.
bool StaysInPlace(std::string_view path) {
  // Compares whole steps: "a/../b" is refused, while "a..b" passes. An empty key would leave a
  // path that names the bucket itself.
  return !path.empty() && std::ranges::none_of(Split(path, '/'), [](std::string_view step) {
    return step == "." || step == "..";
  });
}

std::string BucketPath(std::string_view bucket) {
  if (!StaysInPlace(bucket)) throw std::invalid_argument("The bucket's name is not valid");
  return "/" + net::PercentEncode(bucket);
}

std::string ObjectPath(std::string_view bucket, std::string_view key) {
  if (!StaysInPlace(key)) throw std::invalid_argument("The object's key is not valid");
  return BucketPath(bucket) + "/" + net::PercentEncodePath(key);
}

/// Sends the request that `build` makes. What that throws is the task's error.
template <class Build>
Task<net::Response> Send(const ServiceClient& client, Effect effect, Build build) {
  // `build` runs before this returns, so it may hold references to the caller's arguments.
  // Exceptions of other types still reach the caller as throws.
  try {
    return client.Send(build(), effect);
  } catch (const std::invalid_argument&) {
    return Task<net::Response>::Faulted(std::current_exception());
  }
}

// `contents` goes in as it stands, so text in it must be escaped beforehand, as TextElement does.
Bytes Document(std::string_view root, std::string_view contents) {
  return ToBytes(fmt::format(R"(<{0} xmlns="{1}">{2}</{0}>)", root, Namespace, contents));
}

std::string EntityTag(const net::Response& response) {
  if (auto tag = response.Header("ETag")) return *tag;
  throw MalformedAnswer(response);
}

Nothing ReadDeleteResult(const net::Response& response) {
  if (xml::FindAll(response.Text(), "DeleteResult").empty()) throw MalformedAnswer(response);
  // The service reports success even when it refused single keys, and lists those as Error
  // elements, so the status alone does not settle it.
  if (!xml::FindAll(response.Text(), "Error").empty()) {
    std::rethrow_exception(Refusal(response).ToError());
  }
  return {};
}

}  // namespace

// `config` must not be moved into _client, which is declared and so initialised first: _region
// still reads it.
StorageClient::StorageClient(std::shared_ptr<Credentials> credentials, ClientConfig config)
    : _client("s3", std::move(credentials), config), _region(config.region) {}

Task<PutObjectResponse> StorageClient::PutObject(PutObjectRequest request) const {
  const auto build = [&] {
    return net::Request{
        .method = "PUT",
        .url = ObjectPath(request.bucket, request.key),
        .headers = {{"Content-Type", request.contentType}, {"x-amz-acl", AclName(request.acl)}},
        .body = std::move(request.body)};
  };
  return Send(_client, Effect::Write, build).Then([](const net::Response& response) {
    return PutObjectResponse{EntityTag(response)};
  });
}

Task<GetObjectResponse> StorageClient::GetObject(const GetObjectRequest& request) const {
  const auto build = [&] {
    net::Request get{.url = ObjectPath(request.bucket, request.key)};
    // Without a tag the header is left out, and the object is fetched unconditionally.
    if (!request.etagToNotMatch.empty()) get.headers = {{"If-None-Match", request.etagToNotMatch}};
    return get;
  };
  return Send(_client, Effect::Read, build).Then([](const net::Response& response) {
    const std::string etag = EntityTag(response);
    return GetObjectResponse{response.body, etag, response.Header("Content-Type").value_or("")};
  });
}

Task<> StorageClient::DeleteObject(std::string_view bucket, std::string_view key) const {
  const auto build = [&] {
    return net::Request{.method = "DELETE", .url = ObjectPath(bucket, key)};
  };
  return Send(_client, Effect::Write, build).Then([](const net::Response& response) {
    if (response.status != NoContent) throw MalformedAnswer(response);
    return Nothing{};
  });
}

Task<> StorageClient::DeleteObjects(std::string_view bucket,
                                    const std::vector<std::string>& keys) const {
  std::string objects;
  for (const std::string& key : keys) {
    objects += fmt::format("<Object>{}</Object>", xml::TextElement("Key", key));
  }
  const Bytes body = Document("Delete", objects);
  // The digest covers the very bytes that are sent, so the document is complete before `build`
  // runs. The query is added after the encoding, which would make its question mark part of the
  // name.
  const auto build = [&] {
    return net::Request{
        .method = "POST",
        .url = BucketPath(bucket) + "?delete",
        .headers = {{"Content-Type", "application/xml"}, {"Content-MD5", ToBase64(Md5(body))}},
        .body = body};
  };
  return Send(_client, Effect::Write, build).Then(ReadDeleteResult);
}

Task<> StorageClient::CreateBucket(std::string_view bucket) const {
  const auto build = [&] {
    net::Request put{.method = "PUT", .url = BucketPath(bucket)};
    // For "eu-west-1" the body names that region; for "us-east-1" it stays empty.
    if (_region != HomeRegion) {
      put.body =
          Document("CreateBucketConfiguration", xml::TextElement("LocationConstraint", _region));
    }
    return put;
  };
  const Promise<> created;
  // Then hands on only a response; WhenDone gets the finished task, so one kind of failure can
  // still count as success. Get rethrows the failure inside the try, and whatever leaves the
  // function faults the promise.
  Send(_client, Effect::Write, build).WhenDone([created](const Task<net::Response>& answer) {
    created.Fulfil([&] {
      try {
        if (!answer.Get().body.empty()) throw MalformedAnswer(answer.Get());
      } catch (const ServiceError& error) {
        if (error.code != "BucketAlreadyOwnedByYou") throw;
      }
      return Nothing{};
    });
  });
  return created.GetTask();
}

}  // namespace cloud
