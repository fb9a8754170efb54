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
