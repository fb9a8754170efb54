/*
 * Restores the language filter, answers the gallery state hook and keeps the way back in two
 * parallel vectors, which must grow, shrink and empty together.
 */
#include "app/controller/gallery_status.h"

#include "core/describe.h"
#include "core/hooks.h"
#include "platform/host/profile.h"

void GalleryStatus::Initialize() {
  languageFilterMode = host::Prefs().GetInt("LanguageFilterMode", 1) == 1;
  QV::Hooks::Current().galleryState = [status = engine::Ref(this)] {
    return std::string(status ? QV::EnumName(status->galleryState) : "");
  };
}

void GalleryStatus::PushBackGallery(float position) {
  _backGalleryList.push_back(_currentGallery);
  _backGalleryPositions.push_back(position);
}

std::pair<std::string, float> GalleryStatus::PopBackGallery() {
  // Both values are copied out before the pops destroy them.
  std::pair<std::string, float> last{_backGalleryList.back(), _backGalleryPositions.back()};
  _backGalleryList.pop_back();
  _backGalleryPositions.pop_back();
  return last;
}

void GalleryStatus::ClearBackGalleries() {
  _backGalleryList.clear();
  _backGalleryPositions.clear();
}
