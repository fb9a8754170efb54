#include "cloud/session/images.h"

#include <stdexcept>

#include "cloud/session/database.h"
#include "cloud/session/files.h"
#include "cloud/session/session.h"
#include "cloud/session/user_records.h"
#include "core/image_store.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

namespace AwsConstants = QV::AwsConstants;
using QV::ImageStore::IsValidChecksum;

constexpr int NotFound = 404;

std::string KeyOf(std::string_view checksum, std::string_view ending) {
  if (!IsValidChecksum(checksum)) throw std::invalid_argument("The photo's checksum is malformed");
  return std::string(checksum).append(ending);
}

}  // namespace

void CloudImages::AddImage(const std::string& checksum, const std::string& reference,
                           const std::string& reftype, AddImageCallback done) {
  using enum AddImageResults;
  const auto saveReference = [=, this](AddImageResults outcome, const std::string& banned) {
    SaveImageReference(checksum, reference, reftype, [=](SaveImageReferenceResults result) {
      result == SaveImageReferenceResults::Success ? done(outcome, banned) : done(Error, "");
    });
  };
  const auto uploadNew = [=, this](const std::string& banned) {
    UploadImage(checksum, [=](bool uploaded) {
      uploaded ? saveReference(SuccessNew, banned) : done(Error, "");
    });
    if (reftype == AwsConstants::ZemblorImageSceneReferenceType) {
      CreateAndUploadImageThumb(checksum, Tuner::Data.SceneThumbHeight,
                                Tuner::Data.ThumbnailJpgQuality);
    }
  };
  DoesImageExist(checksum, [=, this](DoesImageExistResults exists, const std::string& banned) {
    if (exists == DoesImageExistResults::Error) return done(Error, "");
    if (exists == DoesImageExistResults::No) return uploadNew("");
    // Anybody can write a row for a photo that they never uploaded.
    IsImageStored(checksum, [=](std::optional<bool> stored) {
      if (!stored) return done(Error, "");
      *stored ? saveReference(SuccessOld, banned) : uploadNew(banned);
    });
  });
}

void CloudImages::IsImageStored(const std::string& checksum,
                                std::function<void(std::optional<bool>)> done) {
  // Storage tags an object with the checksum of its bytes, and sends none of them when they match.
  const cloud::GetObjectRequest request{std::string(AwsConstants::ZemblorUserImagesS3Bucket),
                                        GetS3ImagePath(checksum), "\"" + checksum + "\""};
  Await(Facet<CloudSession>().Storage().GetObject(request),
        [=](const cloud::GetObjectResponse* response, const std::exception_ptr& error) {
          const auto* failure = ErrorAs<cloud::ServiceError>(error);
          if (response || ErrorAs<cloud::NotModifiedError>(error)) return done(true);
          if (failure && failure->status == NotFound) return done(false);
          Log::Error("Failed to check if image {} is stored: {}", checksum,
                     OutputFlattenedExceptions(error));
          done(std::nullopt);
        });
}

void CloudImages::DoesImageExist(const std::string& checksum, DoesImageExistCallback done) {
  using enum DoesImageExistResults;
  if (!IsValidChecksum(checksum)) {
    Log::Error("A photo's checksum is malformed");
    return done(Error, "");
  }
  // A ban is the first of a photo's rows.
  const QV::PartitionQuery query{.table = AwsConstants::ZemblorImagesTable,
                                 .keyAttribute = "Checksum",
                                 .value = checksum,
                                 .projection = "Banned",
                                 .limit = 1};
  Facet<CloudDatabase>().DDBQueryAsync(query, [=](const cloud::QueryResponse* page) {
    if (!page) {
      Log::Error("Failed to check if image exists (connection error or permissions?)");
      return done(Error, "");
    }
    if (page->items.empty()) {
      Log::Info("Image {} does not exist.", checksum);
      return done(No, "");
    }
    Log::Info("Image {} exists", checksum);
    done(Yes, QV::AttributeOf<std::string>(page->items.front(), "Banned"));
  });
}

void CloudImages::UploadImage(const std::string& checksum, std::function<void(bool)> done) {
  Facet<CloudFiles>().UploadFile(
      {AwsConstants::ZemblorUserImagesS3Bucket, GetS3ImagePath(checksum),
       GetLocalImagePath(checksum)},
      cloud::CannedAcl::AuthenticatedRead,
      [done](CloudFiles::FileResults result) { done(result == CloudFiles::FileResults::Success); });
}

void CloudImages::CreateAndUploadImageThumb(const std::string& checksum, int newHeight,
                                            int jpgQuality) {
  if (!IsValidChecksum(checksum)) return;
  const Path thumb = QV::ImageStore::GetImageThumbPath(checksum, newHeight);
  if (!QV::ImageStore::CreateThumb(checksum, thumb, newHeight, jpgQuality)) return;
  Facet<CloudFiles>().UploadFile(
      {AwsConstants::ZemblorUserImageThumbsS3Bucket, GetS3ImageThumbPath(checksum), thumb},
      cloud::CannedAcl::AuthenticatedRead, Ignore);
}

void CloudImages::SaveImageReference(const std::string& checksum, const std::string& reference,
                                     const std::string& reftype, SaveImageReferenceCallback done) {
  const QV::ZemblorImage row{
      .Checksum = checksum, .Reference = reference, .UserID = MyId(), .RefType = reftype};
  Facet<CloudDatabase>().DDBSaveAsync(row, [=](bool saved) {
    if (!saved) {
      Log::Error("Exception adding image csum: {}", checksum);
      return done(SaveImageReferenceResults::Error);
    }
    Log::Info("Added image reference csum: {} ref: {}", checksum, reference);
    done(SaveImageReferenceResults::Success);
  });
}

void CloudImages::DeleteImageReference(const std::string& checksum, const std::string& reference,
                                       DeleteImageReferenceCallback done) {
  Facet<CloudDatabase>().DDBDeleteAsync<QV::ZemblorImage>(
      checksum, reference, CloudDatabase::Only::Always, [=](bool deleted) {
        if (!deleted) {
          Log::Error("Exception deleting image reference csum: {}ref: {}", checksum, reference);
          return done(DeleteImageReferenceResults::Error);
        }
        Log::Info("Deleted image reference csum: {}ref: {}", checksum, reference);
        done(DeleteImageReferenceResults::Success);
      });
}

Path CloudImages::GetLocalImagePath(std::string_view checksum) {
  return QV::ImageStore::GetImagePath(checksum);
}

std::string CloudImages::GetS3ImagePath(std::string_view checksum) {
  return KeyOf(checksum, ".jpg");
}

std::string CloudImages::GetS3ImageThumbPath(std::string_view checksum) {
  return KeyOf(checksum, "-t.jpg");
}
