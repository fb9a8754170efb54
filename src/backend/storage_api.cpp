/*
 * Splits the decoded path into a bucket and a key, picks a handler by method and query, and
 * answers from the object store. Each handler calls Authorise before it reads or changes the
 * store. The names are built as ObjectName first, so an unknown bucket or an unacceptable key is
 * refused ahead of the access rules. Refusals leave as exceptions, and no state is kept between
 * requests.
 */
#include "backend/storage_api.h"

#include <fmt/format.h>

#include "backend/access_rules.h"
#include "backend/store/refusal.h"
#include "platform/base/crypto.h"
#include "platform/base/text.h"
#include "platform/cloud/xml.h"
#include "platform/net/url.h"

namespace backend {
namespace {

namespace xml = cloud::xml;

// The refusal in DeleteObjects spells this number out, so the two must change together.
constexpr std::size_t MaxKeysInDelete = 1000;

// The hash is taken afresh from the contents, so a put and a later get of the same bytes give the
// same tag.
std::string EntityTag(ByteSpan contents) { return fmt::format("\"{}\"", ToHex(Md5(contents))); }

/// Never what the uploader says, so no upload can pose as a web page.
std::string ContentType(std::string_view key) {
  return key.ends_with(".jpg") ? "image/jpeg" : "application/octet-stream";
}

HttpResponse GetObject(ObjectStore& objects, const Caller& caller, const ObjectName& name,
                       std::string_view heldTag) {
  // Comes before the lookup, so the 404 below reaches only callers who may read the key.
  Authorise(ObjectAccess{caller, Get, name});
  const std::optional<Bytes> contents = objects.Get(name);
  if (!contents) throw Refusal(404, "NoSuchKey", "The specified key does not exist.");
  const std::string tag = EntityTag(*contents);
  if (heldTag == tag) return {.status = 304, .headers = {{"ETag", tag}}};
  return {200, ContentType(name.Key()), std::string(AsText(*contents)), {{"ETag", tag}}};
}

HttpResponse PutObject(ObjectStore& objects, const Caller& caller, const ObjectName& name,
                       ByteSpan contents) {
  const Existing existing = Authorise(ObjectAccess{caller, Put, name, contents});
  // The answer names what is stored, which for a kept object may not be what was sent.
  if (existing == Existing::Keep) {
    // Should the kept object be gone by now, the put goes on and stores what was sent.
    if (const std::optional<Bytes> kept = objects.Get(name)) {
      return {.headers = {{"ETag", EntityTag(*kept)}}};
    }
  }
  objects.Put(name, contents);
  return {.headers = {{"ETag", EntityTag(contents)}}};
}

HttpResponse DeleteObject(ObjectStore& objects, const Caller& caller, const ObjectName& name) {
  Authorise(ObjectAccess{caller, Delete, name});
  objects.Delete(name);
  return {.status = 204};
}

/// Deletes nothing unless the caller may delete all.
HttpResponse DeleteObjects(ObjectStore& objects, const Caller& caller, std::string_view bucket,
                           std::string_view document) {
  std::vector<ObjectName> names;
  // The first refusal ends the call here, while the loop that deletes has not begun. A missing Key
  // becomes empty text, which ObjectName refuses.
  for (const std::string_view object : xml::FindAll(document, "Object")) {
    names.emplace_back(bucket, xml::FindText(object, "Key").value_or(""));
    Authorise(ObjectAccess{caller, Delete, names.back()});
  }
  if (names.empty() || names.size() > MaxKeysInDelete) throw Invalid("Name 1 to 1000 objects");

  std::string deleted;
  for (const ObjectName& name : names) {
    objects.Delete(name);
    deleted += fmt::format("<Deleted>{}</Deleted>", xml::TextElement("Key", name.Key()));
  }
  return XmlResponse("DeleteResult", deleted);
}

}  // namespace

HttpResponse HandleStorage(ObjectStore& objects, const Caller& caller, const HttpRequest& request) {
  // Decoded before the names are checked, so that "%2e%2e" is judged as "..".
  const std::optional<std::string> path = net::PercentDecode(request.RawPath());
  if (!path || !path->starts_with('/')) throw Invalid("The path is malformed");
  const std::string_view bucket = Split(*path, '/')[1];
  // For "/photos/a/b.jpg" the bucket has 6 characters, so the key starts at 8 as "a/b.jpg". For
  // "/photos" the minimum holds the start at 7, the end, where substr gives an empty key rather
  // than throwing.
  const std::string key = path->substr(std::min(path->size(), bucket.size() + 2));
  const std::string_view query = request.RawQuery();
  const std::string& method = request.method;

  if (method == "POST" && key.empty() && (query == "delete" || query == "delete=")) {
    return DeleteObjects(objects, caller, bucket, request.SmallBody());
  }
  // A query or a source makes it another operation, whose body must not become the object.
  if (query.empty() && request.Header("X-Amz-Copy-Source").empty()) {
    const ObjectName name(bucket, key);
    if (method == "PUT") return PutObject(objects, caller, name, AsBytes(request.body));
    if (method == "DELETE") return DeleteObject(objects, caller, name);
    if (method == "GET" || method == "HEAD") {
      return GetObject(objects, caller, name, request.Header("If-None-Match"));
    }
  }
  throw Invalid("This operation is not supported");
}

}  // namespace backend
