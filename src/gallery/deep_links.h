#pragma once

#include <optional>
#include <string>

#include "app/controller/screen_facet.h"

/// Opens the scene that a notification points to, as soon as the home screen is ready.
class DeepLinks : public virtual ScreenFacet {
 public:
  /// Replaces a link that is pending. The ids come from outside: with a malformed one, the new link
  /// is dropped.
  void InitiateDeepLinkLoad(std::string sceneId, std::string userId);
  bool HasPendingDeepLink() const { return _pending.has_value(); }

 protected:
  void Build();

 private:
  struct Link {
    std::string sceneId, userId;
  };

  /// One that cannot be opened now is dropped.
  void LoadDeepLink(const Link& link);
  void Follow(const std::string& userId);
  void Open(const Link& link);

  std::optional<Link> _pending;
};
