/*
 * Decides whether a request to the database or the object storage may go ahead, from tables of
 * rules that are searched from the top. The first rule whose table or bucket, action and checks
 * all fit settles the answer; if none fits, NotAllowed is thrown. For a database write the answer
 * is a set of guards on the stored row, for an object it is what happens to an existing one. Rows
 * read from the database are cut down by VisibleTo, and the same public views stop a write from
 * probing attributes that its caller may not see.
 */
#include "backend/access_rules.h"

#include <algorithm>

#include <fmt/format.h>

#include "backend/access_checks.h"
#include "backend/ownership_checks.h"
#include "backend/picture_checks.h"
#include "backend/social_checks.h"
#include "backend/store/refusal.h"

namespace backend {
namespace {

using namespace checks;
using enum Caller::Role;

/// Lets any user do these actions when all the checks pass.
struct ItemRule {
  std::string_view table;
  // Action flags joined with "|": Put | Delete is 4 + 16 = 20, which shares a bit with Delete (16)
  // but none with Update (8).
  unsigned actions;
  // All must pass; an empty list lets any logged-in user through. A rule with Get or List may hold
  // only checks that leave access.write alone, such as Own, because it is null for a read.
  std::vector<ItemCheck> checks;
};

/// Others see only these attributes of the table's rows, which are keyed by their owner's id.
struct PublicView {
  std::string_view table;
  // Has to include what other users' writes may test or copy, not just what they may read, since
  // ReadsHiddenAttribute uses the same list.
  Attributes attributes;
};

struct ObjectRule {
  std::string_view bucket;
  unsigned actions;
  // Unlike the item rules, which serve the role User alone, an object rule names its roles, so
  // photos can be read without a login.
  std::vector<Caller::Role> roles;
  ObjectCheck check;
  // In bytes, for the contents of a put. The rules that only read leave it at 0, which an empty
  // contents does not exceed.
  std::size_t maxSize = 0;
  // Keep is for keys that more than one caller may write: the first upload stays, and a later one
  // cannot change it.
  Existing existing = Existing::Replace;
};

constexpr std::size_t MB = 1 << 20;

// clang-format off
const std::vector<ItemRule> ItemRules = {
  {tables::Profiles,         Get,                   {}},
  {tables::Profiles,         Update,                {Own("Id"), KeepsBans()}},
  {tables::Accounts,         Get,                   {}},
  {tables::Accounts,         Update,                {Own("Id"), KeepsBans()}},
  {tables::Accounts,         Update,                {RowExists(), ChangesOnly({
                                                       Raises("TotalViews"), Raises("TotalDownloads"),
                                                       Raises("Shares"), Raises("Likes"), Lowers("Likes"),
                                                       Steps("Liked", -1), Steps("ComplaintsReceived", 1),
                                                       Steps("Following", 1), Steps("Following", -1),
                                                       Steps("Followers", 1), Steps("Followers", -1)})}},
  {tables::UserCounter,      Get,                   {}},
  {tables::UserCounter,      Update,                {RowExists(), ChangesOnly({Steps("Count", 1)})}},
  {tables::Names,            Get,                   {}},
  {tables::Names,            Put | Delete,          {HeldByCaller("Id"), SetsOnly({"Id"})}},
  {tables::SocialIds,        Get,                   {}},
  {tables::SocialIds,        Put,                   {NamesCaller("UserId"), SetsOnly({"UserId"})}},
  {tables::Friends,          Get | Update,          {Own("Id")}},
  {tables::Friends,          Update,                {AddsCallerTo("Friends"),
                                                     ChangesOnly({AddsOneMember("Friends")}),
                                                     MayBefriend("Id")}},
  {tables::ProcessedFriends, Get | Update,          {Own("Id")}},
  {tables::ProcessedFriends, Update,                {AddsCallerTo("ProcCuIds"),
                                                     ChangesOnly({AddsOneMember("ProcCuIds"),
                                                                  AddsOneMember("ProcFbIds")}),
                                                     MayBefriend("Id")}},

  {tables::Photos,           List,                  {}},
  {tables::Photos,           Put | Delete,          {HeldByCaller("UserID"), IsNotPhotoBan(),
                                                     IsOfStoredPhoto()}},
  {tables::Scenes,           Get | List,            {}},
  {tables::Scenes,           Update,                {Own("UserId"), KeepsBans(),
                                                     SetsNoFutureTime({"ModTimeUTC", "CreateTimeUTC"}),
                                                     HoldsSceneId()}},
  {tables::Scenes,           Update,                {RowExists(), ChangesOnly({
                                                       Raises("RecentViews"), Raises("RecentDownloads"),
                                                       Raises("LifeViews"), Raises("LifeDownloads"),
                                                       Raises("Shares"), Raises("Likes"), Lowers("Likes"),
                                                       Steps("Complaints", 1), HalvesRecentCounts,
                                                       SetsRank, SetsRankCategory})}},
  {tables::Scenes,           Delete,                {Own("UserId")}},
  {tables::Likes,            Get | List,            {}},
  {tables::Likes,            Put | Delete,          {Own("UserId")}},
  {tables::Likes,            Delete,                {IsLikeOfOwnDeletedScene()}},

  {tables::Following,        Get | List,            {}},
  {tables::Following,        Put | Update | Delete, {Own("UserId")}},
  {tables::Following,        Update,                {Own("Following"), RowExists(),
                                                     SetsOnly({"FollowingName", "FollowingLikes",
                                                               "FollowingAvatarThumb"})}},
  {tables::Following,        Put,                   {Own("Following"), RowIsNew(),
                                                     SetsOnly({"ModTime", "ViewTime",
                                                               "FollowerName", "FollowingName",
                                                               "FollowerLikes", "FollowingLikes",
                                                               "FollowerAvatarThumb",
                                                               "FollowingAvatarThumb"}),
                                                     IsPast("ModTime"), MayBefriend("UserId")}},
  {tables::Following,        Delete,                {Own("Following")}},
  {tables::Followers,        Get | Delete,          {Own("UserId")}},
  {tables::Followers,        Get | Delete,          {Own("Follower")}},
  {tables::Followers,        Put,                   {Own("Follower"), SetsOnly({"Pushes"})}},
  {tables::Followers,        Put,                   {Own("UserId"), SetsOnly({"Pushes"}),
                                                     MayBefriend("Follower")}},

  {tables::Complaints,       Get | Put,             {Own("FilerId")}},
  {tables::ComplaintTallies, Get,                   {}},
  {tables::ComplaintTallies, Update,                {TalliesOwnComplaint()}},
  {tables::Consents,         Get,                   {Own("UserId")}},
  {tables::Tunables,         Get | Update,          {Own("UserId")}},
  {tables::TunerEvents,      Get | Update,          {Own("UserId")}},
};

// A table that is not listed here is shown whole to whoever may read it. In a listed table, a new
// attribute stays hidden from others until its name is added.
const std::vector<PublicView> PublicViews = {
  {tables::Profiles, {"Id", "Name", "Number", "AvatarThumb", "CreatedUTC", "CreatedDate",
                      "Banned", "ComplaintBan"}},
  {tables::Accounts, {"Id", "Name", "AvatarThumb", "CreatedUTC", "CreatedDate", "RankCat",
                      "Scenes", "Shares", "Likes", "Liked", "Following", "Followers",
                      "TotalViews", "TotalDownloads", "Banned", "Bans"}},
};

// The order matters for the logs: a package that names its sender may be replaced by that sender,
// and only a key that fails this test is tried as a device log, which is kept.
const std::vector<ObjectRule> ObjectRules = {
  {buckets::Photos,         Get,          {Anonymous, User}, AnyKey},
  {buckets::Photos,         Put,          {User},            IsPhotoOfItsKey, 32 * MB, Existing::Keep},
  {buckets::PhotoThumbs,    Get,          {Anonymous, User}, AnyKey},
  {buckets::PhotoThumbs,    Put,          {User},            IsPhotoThumb,     2 * MB, Existing::Keep},
  {buckets::Avatars,        Get,          {Anonymous, User}, AnyKey},
  {buckets::Avatars,        Put | Delete, {User},            InOwnFolder,      2 * MB},
  {buckets::Scenes,         Get,          {Anonymous, User}, AnyKey},
  {buckets::Scenes,         Put | Delete, {User},            InOwnFolder,     32 * MB},
  {buckets::SceneThumbs,    Get,          {Anonymous, User}, AnyKey},
  {buckets::SceneThumbs,    Put | Delete, {User},            InOwnFolder,      2 * MB},
  {buckets::AnimatedThumbs, Get,          {Anonymous, User}, AnyKey},
  {buckets::AnimatedThumbs, Put | Delete, {User},            InOwnFolder,     16 * MB},
  {buckets::Login,          Get,          {Anonymous, User}, AnyKey},
  {buckets::Logs,           Put,          {Temporary, User}, IsLogPackage,    32 * MB},
  {buckets::Logs,           Put,          {Temporary, User}, IsDeviceLog,     32 * MB, Existing::Keep},
};
// clang-format on

/// Whether a user has push endpoints decides whether the app sends them a like notice.
constexpr std::string_view PushEndpoints = "SnsEndpoints";

/// What the caller is limited to of the row with this key; null when they may see all of it.
const PublicView* ViewFor(const Caller& caller, const Table& table, const Item& key) {
  // The owner is recognised by the hash key, so this fits only tables that are keyed by their
  // owner's id, as the public views require.
  if (caller.role == Operator || TextOf(key, table.key.hash.name) == caller.id) return nullptr;
  const auto view = std::ranges::find(PublicViews, table.name, &PublicView::table);
  // Points into a constant table that lives as long as the program, so callers may hold on to it.
  return view == PublicViews.end() ? nullptr : &*view;
}

/// A condition or an operand would tell something about the attribute that it reads.
bool ReadsHiddenAttribute(const ItemAccess& access) {
  // Reads are left out here, since VisibleTo trims their result instead.
  const PublicView* view = ViewFor(access.caller, access.table, access.key);
  if (!view || !access.write) return false;
  Attributes read;
  for (const AnyOf& tests : access.write->condition) {
    // Whether a write succeeds tells its caller if the condition held, so testing a hidden
    // attribute would reveal its value guess by guess.
    for (const Test& test : tests) read.push_back(test.attribute);
  }
  for (const Change& change : access.write->changes) {
    // A change may build on the attribute that it changes: the rules say which those may be.
    for (const Operand* operand : {&change.first, &change.second}) {
      // Copying a hidden attribute into a public one would expose it, so operands count as reads.
      // Another user may still step ComplaintsReceived by 1, though it is not public, because that
      // change reads only its own attribute.
      if (operand->attribute != change.attribute) read.push_back(operand->attribute);
    }
  }
  return std::ranges::any_of(read, [&](std::string_view name) {
    // An empty name belongs to an operand that reads no attribute.
    return !name.empty() && std::ranges::count(view->attributes, name) == 0;
  });
}

// Returns the exception for the caller to throw. The message names the table or bucket but not the
// check that failed.
Denied NotAllowed(std::string_view resource) {
  return Denied(fmt::format("You are not authorized to do this in {}", resource));
}

}  // namespace

Condition Authorise(const ItemAccess& access) {
  if (access.caller.role == Operator) return {};
  // Runs before the rules and for every caller but the operator. Its result is not used, so it can
  // refuse a request only by throwing.
  CheckPictureFields(access, access.facts.objects);
  // Callers of the roles Anonymous and Temporary skip the rules and end at the throw, for reads as
  // well.
  if (access.caller.role == User && !ReadsHiddenAttribute(access)) {
    for (const ItemRule& rule : ItemRules) {
      if (rule.table != access.table.name || !(rule.actions & access.action)) continue;
      // Fresh for each rule, because a check can add a guard and the rule still fail. KeepsBans
      // may add one for Bans and then reject a change of Banned; that guard must not burden the
      // next rule.
      Condition guards;
      const auto passes = [&](const ItemCheck& check) { return check(access, guards); };
      // The first rule that passes wins, even if the stored row then fails its guards; later rules
      // are not tried for that request. Put a rule with narrower guards after a wider one only
      // with this in mind.
      if (std::ranges::all_of(rule.checks, passes)) return guards;
    }
  }
  throw NotAllowed(access.table.name);
}

// The item must still hold its hash key, or ViewFor cannot recognise the owner.
Item VisibleTo(const Caller& caller, const Table& table, Item item) {
  const PublicView* view = ViewFor(caller, table, item);
  if (!view) return item;
  // Noted before the attributes are erased, since the endpoints are in no public view.
  const bool hasEndpoints = item.contains(PushEndpoints);
  std::erase_if(item, [&](const auto& attribute) {
    return std::ranges::count(view->attributes, attribute.first) == 0;
  });
  // Others learn that there are endpoints but not which. A row without them gets nothing here, so
  // the difference stays visible to the app.
  if (hasEndpoints) item.emplace(PushEndpoints, AttributeValue::TextSet({"hidden"}));
  return item;
}

Existing Authorise(const ObjectAccess& access) {
  if (access.caller.role == Operator) return Existing::Replace;
  for (const ObjectRule& rule : ObjectRules) {
    // The key check comes last, so the MD5 of an upload is computed only when bucket, action and
    // role already fit.
    if (rule.bucket == access.name.Bucket() && (rule.actions & access.action) &&
        std::ranges::count(rule.roles, access.caller.role) > 0 && rule.check(access)) {
      // The limit itself is allowed: an avatar of exactly 2 MB passes, and one byte more throws.
      // This ends the search, so a later rule with a higher limit would not be reached.
      if (access.contents.size() > rule.maxSize) throw TooLarge();
      // Follows the size test, so contents over the limit are turned away before the picture is
      // examined.
      CheckUploadedPicture(access);
      return rule.existing;
    }
  }
  throw NotAllowed(access.name.Bucket());
}

}  // namespace backend
