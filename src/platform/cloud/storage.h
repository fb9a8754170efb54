#pragma once

#include <string>
#include <vector>

#include "platform/cloud/client.h"

namespace cloud {

/// Who besides its owner may read an object.
enum class CannedAcl { Private, PublicRead, AuthenticatedRead };

struct PutObjectRequest {
  std::string bucket;
  std::string key;
  Bytes body;
  CannedAcl acl = CannedAcl::Private;
  std::string contentType = "application/octet-stream";
};

struct PutObjectResponse {
  std::string etag;
};

struct GetObjectRequest {
  std::string bucket;
  std::string key;
  std::string etagToNotMatch;  ///< The tag of a copy that the caller holds, or empty.
};

struct GetObjectResponse {
  Bytes body;
  std::string etag;  ///< With its quotes.
  std::string contentType;
};

/// Object storage, in the S3 protocol, with buckets in the path. A bucket or key that is empty,
/// or that has "." or ".." as a step of its path, faults with std::invalid_argument.
class StorageClient {
 public:
  StorageClient(std::shared_ptr<Credentials> credentials, ClientConfig config);

  Task<PutObjectResponse> PutObject(PutObjectRequest request) const;

  /// Faults with NotModifiedError, or with a ServiceError of status 404 when there is none.
  Task<GetObjectResponse> GetObject(const GetObjectRequest& request) const;

  /// Deleting what is not there succeeds.
  Task<> DeleteObject(std::string_view bucket, std::string_view key) const;
  /// One request for all keys. Faults if any of them was refused.
  Task<> DeleteObjects(std::string_view bucket, const std::vector<std::string>& keys) const;

  /// Succeeds also when the caller owns the bucket already.
  Task<> CreateBucket(std::string_view bucket) const;

 private:
  ServiceClient _client;
  std::string _region;
};

}  // namespace cloud
