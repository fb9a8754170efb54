#include "app/controller/gallery_status.h"

#include "platform/host/profile.h"

void GalleryStatus::Initialize() {
  languageFilterMode = host::Prefs().GetInt("LanguageFilterMode", 1) == 1;
}
