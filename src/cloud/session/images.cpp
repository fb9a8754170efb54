#include "cloud/session/images.h"

#include <stdexcept>

#include "cloud/session/database.h"
#include "cloud/session/files.h"
#include "cloud/session/user_records.h"
#include "core/image_store.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

namespace AwsConstants = QV::AwsConstants;
using QV::ImageStore::IsValidChecksum;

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
  DoesImageExist(checksum, [=, this](DoesImageExistResults exists, const std::string& banned) {
    if (exists == DoesImageExistResults::Error) return done(Error, "");
    if (exists == DoesImageExistResults::Yes) return saveReference(SuccessOld, banned);

    UploadImage(checksum,
                [=](bool uploaded) { uploaded ? saveReference(SuccessNew, "") : done(Error, ""); });
    if (reftype == AwsConstants::ZemblorImageSceneReferenceType) {
      CreateAndUploadImageThumb(checksum, Tuner::Data.SceneThumbHeight,
                                Tuner::Data.ThumbnailJpgQuality);
    }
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
