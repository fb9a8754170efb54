// The push messages that users cause. The sender is always the caller, and each notice is sent only
// if the database bears it out.
#pragma once

#include "backend/logins.h"
#include "backend/push.h"
#include "cloud/records/function_records.h"
#include "cloud/session/scene_records.h"

namespace backend {

/// Any thread.
class Notices {
 public:
  Notices(Database& database, Logins& logins, Push& push)
      : _database(database), _logins(logins), _push(push) {}

  /// To each follower of the author who has `Pushes` left.
  void SendNewPost(const QV::VelvaneScene& scene, bool lowerPushes);
  /// Of the sender's like, or of a count of likes that the author has reached.
  void SendLike(const std::string& senderId, const QV::LikeNotifyParams& request);
  void SendJoin(const std::string& senderId, const QV::JoinNotifyParams& request);

 private:
  /// False when the row has changed since it was read.
  bool UseUpPush(const Item& followerRow);
  /// Empty for a user who may not send notices.
  std::string SenderName(const std::string& userId);

  Database& _database;
  Logins& _logins;
  Push& _push;
};

}  // namespace backend
