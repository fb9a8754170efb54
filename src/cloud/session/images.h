#pragma once

#include "cloud/session/cloud_facet.h"
#include "platform/base/types.h"

/// The photos that published scenes are made of. Each is uploaded once, under its checksum, and has
/// a row for each use.
class CloudImages : public virtual CloudFacet {
 public:
  enum class DoesImageExistResults { Yes, No, Error };
  enum class AddImageResults { SuccessNew, SuccessOld, Error };
  enum class ImageReferenceResults { Success, Error };
  using SaveImageReferenceResults = ImageReferenceResults;
  using DeleteImageReferenceResults = ImageReferenceResults;

  /// `banned` is the reason for the photo's ban; empty when there is none.
  using DoesImageExistCallback =
      std::function<void(DoesImageExistResults, const std::string& banned)>;
  using AddImageCallback = std::function<void(AddImageResults, const std::string& banned)>;
  using SaveImageReferenceCallback = std::function<void(SaveImageReferenceResults)>;
  using DeleteImageReferenceCallback = std::function<void(DeleteImageReferenceResults)>;

  /// Registers a use of a photo of the image store, and uploads the photo if storage lacks it. A
  /// malformed checksum is an Error.
  void AddImage(const std::string& checksum, const std::string& reference,
                const std::string& reftype, AddImageCallback done);
  /// The photo itself stays.
  void DeleteImageReference(const std::string& checksum, const std::string& reference,
                            DeleteImageReferenceCallback done);

  void DoesImageExist(const std::string& checksum, DoesImageExistCallback done);
  void SaveImageReference(const std::string& checksum, const std::string& reference,
                          const std::string& reftype, SaveImageReferenceCallback done);
  void CreateAndUploadImageThumb(const std::string& checksum, int newHeight, int jpgQuality);

  // These throw std::invalid_argument for a malformed checksum.
  static Path GetLocalImagePath(std::string_view checksum);
  static std::string GetS3ImagePath(std::string_view checksum);
  static std::string GetS3ImageThumbPath(std::string_view checksum);

 private:
  void UploadImage(const std::string& checksum, std::function<void(bool)> done);
  /// Whether storage has the photo itself, or nothing when it cannot tell.
  void IsImageStored(const std::string& checksum, std::function<void(std::optional<bool>)> done);
};
