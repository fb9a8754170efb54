/*
 * Turns a user's post, like or joining into push messages for others. Each Send method first asks
 * SenderName for the caller's public name and sends nothing if that comes back empty. It then
 * checks the claim against stored rows: follows for a post, the like or the author's total for a
 * like, and Logins for friends. Claims about likes that fail are refused with an exception, while
 * unsuitable followers and friends are just passed over.
 */
#include "backend/notices.h"

#include <fmt/format.h>

#include "backend/public_scenes.h"
#include "backend/store/refusal.h"
#include "cloud/records/row_texts.h"
#include "core/checksum.h"

namespace backend {
namespace {

using QV::AwsUtils::JoinPair;

/// As many as the app asks the social network for.
constexpr std::size_t MaxFriends = 1000;

/// A click on it opens `scene`, which is "user id,scene id".
PushMessage Notice(std::string category, std::string body, std::string scene = {}) {
  PushMessage message{"Quorvel", std::move(body), {{"NotifyCat", std::move(category)}}};
  if (!scene.empty()) message.data["PresentQuor"] = std::move(scene);
  return message;
}

}  // namespace

void Notices::SendNewPost(const QV::VelvaneScene& scene, bool lowerPushes) {
  const std::string name = SenderName(scene.UserId);
  if (name.empty()) return;
  const PushMessage message = Notice("NewPost", fmt::format("{} posted a new Quor!", name),
                                     JoinPair(scene.UserId, scene.SceneId));

  for (const Item& row : _database.ReadAll({tables::Followers, "", Text(scene.UserId)})) {
    const std::string followerId = TextOf(row, "Follower");
    // The app writes a follow's two rows apart, so this one can outlive the other.
    const Item follow = {{"UserId", Text(followerId)}, {"Following", Text(scene.UserId)}};
    if (IntegerOf(row, "Pushes") <= 0 || _database.Get(tables::Following, follow).empty()) continue;
    // Without lowerPushes the message goes out and the count stays as it is. With it, the push is
    // used up before sending, so a follower whose row changed meanwhile gets none.
    if (!lowerPushes || UseUpPush(row)) _push.Send(followerId, message);
  }
}

// Needs a row that has Pushes, which the caller's test for a positive count ensures. If two posts
// both read 3, the first update makes it 2 and the second fails its condition, so one push is
// never spent twice.
bool Notices::UseUpPush(const Item& followerRow) try {
  const Table& table = TableNamed(tables::Followers);
  _database.Update(table.name, KeyOf(followerRow, table, table.key),
                   {Change::Increment("Pushes", -1)},
                   {{Test::Equals("Pushes", *Find(followerRow, "Pushes"))}});
  return true;
} catch (const ConditionFailed&) {
  return false;
}

void Notices::SendLike(const std::string& senderId, const QV::LikeNotifyParams& request) {
  const std::string& authorId = request.SceneUserId;
  if (authorId.empty()) throw Invalid("SceneUserId is missing");
  const std::string name = SenderName(senderId);
  // Liking one's own scene is no error, just not worth a notice, so this comes before the checks
  // that throw.
  if (name.empty() || authorId == senderId) return;

  if (request.SceneId) {
    const std::string scene = JoinPair(authorId, *request.SceneId);
    const Item like = {{"UserId", Text(senderId)}, {"LikedUS", Text(scene)}};
    if (!QV::Storage::IsMd5Hex(*request.SceneId) || _database.Get(tables::Likes, like).empty()) {
      throw Denied("The caller does not like that scene");
    }
    _push.Send(authorId, Notice("Like", fmt::format("{} liked your Quor!", name), scene));
  } else {
    const Item author = _database.Get(tables::Accounts, {{"Id", Text(authorId)}});
    // Any count up to the stored total passes: with 120 likes, 100 is accepted, while 121 and 0
    // are refused.
    if (request.Count <= 0 || request.Count > IntegerOf(author, "Likes")) {
      throw Denied("The author has not reached that count");
    }
    const std::string body = fmt::format("Your Quors have {} likes!", request.Count);
    _push.Send(authorId, Notice("LikeCount", body));
  }
}

void Notices::SendJoin(const std::string& senderId, const QV::JoinNotifyParams& request) {
  // An oversized list is refused whole, before any lookup, since each friend can cost several
  // reads.
  if (request.FriendIds.size() > MaxFriends) throw Invalid("FriendIds has too many members");
  const std::string name = SenderName(senderId);
  if (name.empty()) return;
  const PushMessage message = Notice("Join", fmt::format("Your friend {} joined Quorvel!", name));
  for (const std::string& friendId : request.FriendIds) {
    if (friendId.empty() || friendId == senderId) continue;
    if (_logins.MayBefriend(senderId, friendId)) _push.Send(friendId, message);
  }
}

// A banned sender and a nameless one look alike to the callers.
std::string Notices::SenderName(const std::string& userId) {
  const QV::VelvaneUser sender = PublicScenes(_database).Author(userId);
  return sender.IsBanned() ? "" : sender.Name;
}

}  // namespace backend
