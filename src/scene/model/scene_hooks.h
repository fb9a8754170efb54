// What scenes need from the layers above them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/types.h"
#include "platform/engine/world.h"

/// The app's root replaces these at its start; as they come, they stand for "no cloud client".
struct SceneHooks {
  /// Those of the current world.
  static SceneHooks& Current() { return engine::World::Current().Service<SceneHooks>(); }

  /// The identity of the user who is signed in, if any. Empty while there is no client.
  std::function<std::optional<std::string>()> identityId;
  /// `size` is -1 by -1 for a picture that did not decode.
  std::function<void(const std::string& extension, IVec2 size)> eventFailedImageLoad =
      [](const std::string&, IVec2) {};
  /// Whether the text holds a bad word.
  std::function<bool(const std::string& text)> profanityCheck = [](const std::string&) {
    return false;
  };
};
