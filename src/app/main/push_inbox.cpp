/*
 * Queues push messages until a frame handles them. While the countdown runs, the newest message is
 * treated as clicked: its scene is opened and its category reported. Whether or not it still runs,
 * the queue is then emptied and checked for new posts.
 */
#include "app/main/push_inbox.h"

#include "cloud/session/velvane_aws.h"
#include "core/json_text.h"
#include "gallery/deep_links.h"

namespace {

std::string ValueOf(const mobile::Message& message, const std::string& key) {
  const auto entry = message.Data.find(key);
  return entry == message.Data.end() ? "" : entry->second;
}

std::string CategoryOf(const mobile::Message& message) { return ValueOf(message, "NotifyCat"); }

/// The user's id and the scene's, as yet unchecked; both are empty unless the message has both.
std::pair<std::string, std::string> SceneOf(const mobile::Message& message) {
  const std::string ids = ValueOf(message, "PresentQuor");
  const std::size_t comma = ids.find(',');
  // "u1,s9" gives u1 and s9, while "u1", ",s9" and "u1," give two empty strings. Just the first
  // comma splits, so "u1,s9,x" has the scene id "s9,x".
  if (comma == ids.npos || comma == 0 || comma + 1 == ids.size()) return {};
  return {ids.substr(0, comma), ids.substr(comma + 1)};
}

void HandleNotificationData(const mobile::Message& message, VelvaneAws& aws, DeepLinks& links) {
  Log::Info("Notification data: {}", QV::Storage::ObjectToJson(message.Data));
  const auto [userId, sceneId] = SceneOf(message);
  if (!userId.empty()) {
    Log::Info("Notification PresentQuor: {},{}", userId, sceneId);
    links.InitiateDeepLinkLoad(sceneId, userId);
  }

  const std::string category = CategoryOf(message);
  if (category.empty()) return;
  Log::Info("Notification notify cat: {}", category);
  if (category == "SceneList") aws.InsureLatestSceneLists();
  // Both ids are empty here when the message named no scene.
  aws.EventNotificationClicked(category, userId, sceneId);
}

}  // namespace

void PushInbox::AndroidNotificationReceived(mobile::Message message) {
  _androidNotifications.push_back(std::move(message));
}

void PushInbox::HandleNotificationsAndDeepLinks(VelvaneAws& aws, DeepLinks& links) {
  // Tested before the decrement, so a count of 100 covers exactly 100 calls. It runs down even
  // while the inbox is empty.
  const bool hasJustArrived = _framesRemain > 0;
  if (hasJustArrived) --_framesRemain;
  if (_androidNotifications.empty()) return;

  if (hasJustArrived) {
    Log::Info("Notification clicked");
    HandleNotificationData(_androidNotifications.back(), aws, links);
  }
  CheckForNewPostNotificationsAndClear(aws);
}

void PushInbox::CheckForNewPostNotificationsAndClear(VelvaneAws& aws) {
  Log::Info("Clearing notifications in CheckForNewPostNotificationsAndClear");
  const std::vector<mobile::Message> messages = std::exchange(_androidNotifications, {});
  // Several new posts in one batch lead to a single call.
  if (std::ranges::count(messages, "NewPost", CategoryOf) > 0) aws.PostNotificationReceived();
}
