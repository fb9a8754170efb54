#pragma once

#include <vector>

#include "cloud/mobile/messaging.h"

class DeepLinks;
class VelvaneAws;

/// Holds the push messages that have reached the app. One that is there soon after the start, or
/// after the user's return, is what brought them: the newest such message opens its scene.
class PushInbox {
 public:
  static constexpr int HandleNotificationAfterFocusFrames = 100;

  void AndroidNotificationReceived(mobile::Message message);
  void ResetNotificationFrameCounter() { _framesRemain = HandleNotificationAfterFocusFrames; }

  /// Once a frame while there is a screen controller. It leaves the inbox empty.
  void HandleNotificationsAndDeepLinks(VelvaneAws& aws, DeepLinks& links);

 private:
  void CheckForNewPostNotificationsAndClear(VelvaneAws& aws);

  std::vector<mobile::Message> _androidNotifications;  // Oldest first.
  int _framesRemain = HandleNotificationAfterFocusFrames;
};
