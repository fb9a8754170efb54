#pragma once

#include "app/controller/screen_facet.h"
#include "cloud/session/login.h"
#include "platform/engine/signal.h"

/// What the screens do when the user leaves the app and comes back.
class AppFocus : public virtual ScreenFacet {
 public:
  /// Touches stop with a loss and resume with every gain. A gain on a main feed reloads it.
  void DoApplicationFocus(bool active);

  /// Signs in again if need be, for as long as the user retries, and reloads the gallery.
  void CheckRefreshCredentialsAndLoadQueryList();

  /// Told first.
  engine::Signal<bool> onFocusChanged;
  /// For the galleries, which fetch the one on screen again.
  engine::Signal<> onReloadGallery;
  /// False while the gallery reloads. A deep link waits for that.
  bool IsFocusWorkComplete() const { return _applicationFocusWorkComplete; }
  /// A gallery starts to load, and a gain of focus leaves it alone until it has ended.
  void GalleryLoadBegins() { _applicationFocusWorkComplete = false; }
  void GalleryLoadEnds() { _applicationFocusWorkComplete = true; }

 private:
  void BeginFocusWork();
  bool MayReloadGallery() const;
  void CredentialsRefreshed(CloudLogin::LogInResults result);
  void ReloadGallery();
  void DemandUpdate();
  void OfferRetry();

  bool _applicationFocusWorkComplete = true;
};
