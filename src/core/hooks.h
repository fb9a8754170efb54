// What the core services need from the layers above them. The application root fills these in as
// it starts; until then, and in tests, each stands for "there is no such thing yet".
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/types.h"

namespace QV {

/// Where a user's address places them.
struct Whereabouts {
  std::string IP, City, Region, Country;
};

/// Who a log package comes from.
struct LogAuthor {
  std::string Name;
  Whereabouts whereabouts;  ///< Without an IP when not known.
};

/// Gets the key of the uploaded object, or nothing after a failure.
using UploadedLogsCallback = std::function<void(const std::optional<std::string>& key)>;

struct Hooks {
  /// The current world's.
  static Hooks& Current();

  // The cloud client

  std::function<void(const std::string& message, const std::string& stackTrace)> eventError =
      [](const std::string&, const std::string&) {};
  std::function<void(std::string_view network)> eventAddSocialFollow = [](std::string_view) {};
  /// Empty while there is no client.
  std::function<void(const Path& package, UploadedLogsCallback done)> uploadLogs;
  std::function<std::optional<LogAuthor>()> signedInUser = [] { return std::nullopt; };
  std::function<void(std::function<void(const std::optional<Whereabouts>&)> done)> requestGeoloc =
      [](const auto& done) { done(std::nullopt); };
  std::function<bool()> isAutoTunerReady = [] { return false; };

  // The face finder

  /// Called when memory runs out.
  std::function<void()> unloadFaceModel = [] {};

  // The screens

  std::function<bool()> useHighRes = [] { return false; };
  /// The name of the gallery on show, such as "trending", for events.
  std::function<std::string()> galleryState = [] { return std::string(); };
  /// False while a hitch would spoil a recording.
  std::function<bool()> safeToCheckMemory = [] { return true; };
  /// Both texts are localisation keys.
  std::function<void(std::string_view text, std::string_view button)> showDialog =
      [](std::string_view, std::string_view) {};
  /// Shows the dialog that leads to the system's settings.
  std::function<void(std::string_view messageKey)> askForBlockedPermission = [](std::string_view) {
  };
  /// Has every active button look its label up again.
  std::function<void()> localizeButtons = [] {};
  std::function<void()> minimiseWindow = [] {};
};

}  // namespace QV
