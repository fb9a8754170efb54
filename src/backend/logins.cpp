/*
 * Settles which account a login ends up with, in one table where a device id and a social token
 * each have a row that names the account in CuId. LogIn and LogInAs pick the account, then Bind
 * ties the device to it. Both write through Claim, which leaves an existing owner alone;
 * MoveSocialToken is what replaces one. Lookups go from a secret by its digest, or from an account
 * through CuId-index, after which the sealed copies are opened.
 */
#include "backend/logins.h"

#include <fmt/format.h>

#include "backend/store/refusal.h"
#include "platform/base/crypto.h"
#include "platform/base/text.h"

namespace backend {
namespace {

constexpr std::size_t DeviceUserIdDigits = 32;

/// Of the row that lists the `Holders` of the social tokens that a user has shown.
Item ShownTokensKey(const std::string& userId) { return {{"DuId", Text("shown:" + userId)}}; }

}  // namespace

/// One of the two kinds of row.
struct Logins::Kind {
  // RowsOf tells the two kinds apart by this.
  std::string_view prefix;
  const char* sealedAttribute;

  std::string RowId(std::string_view secret) const {
    return fmt::format("{}{}", prefix, ToHex(Sha256(AsBytes(secret))));
  }
  Item Key(std::string_view secret) const { return {{"DuId", Text(RowId(secret))}}; }
};

// Stored rows carry these prefixes and attribute names, so changing one would cut off the rows
// already written.
const Logins::Kind Logins::Device{"device:", "SealedDuId"};
const Logins::Kind Logins::Social{"social:", "FbTb"};

Logins::Logins(Database& database, std::string_view signingSecret)
    : _database(database), _sealer(signingSecret, "login secret") {}

// A token with an owner decides alone, whatever account the device had. Otherwise the new id goes
// to Claim, which uses it only if the device has no account yet.
Logins::Binding Logins::LogIn(const std::string& deviceUserId, const std::string& socialToken) {
  std::string userId = socialToken.empty() ? "" : UserOfSocialToken(socialToken);
  if (userId.empty()) {
    userId = Claim(Device, deviceUserId, NewUserId());
    if (socialToken.empty() || !RowsOf(Social, userId).empty()) return Bind(deviceUserId, userId);
  }
  // Claim's answer counts here, not userId, since another login may have taken the token since the
  // lookup.
  Binding binding = Bind(deviceUserId, Claim(Social, socialToken, userId));
  binding.socialToken = socialToken;  // An outside index may not list it yet.
  return binding;
}

std::optional<Logins::Binding> Logins::LogInAs(const std::string& deviceUserId,
                                               const std::string& userId) {
  // Bind would write a row for whatever id it is given, so an id that no device row names has to
  // stop here.
  if (userId.empty() || RowsOf(Device, userId).empty()) return std::nullopt;
  return Bind(deviceUserId, userId);
}

Logins::Binding Logins::Bind(std::string deviceUserId, const std::string& userId) {
  // A device of another account gets a new id, so the old one still leads to that account.
  while (Claim(Device, deviceUserId, userId) != userId) {
    deviceUserId = RandomHex(DeviceUserIdDigits);
  }
  const std::vector<std::string> tokens = SecretsOf(Social, userId);
  return {userId, deviceUserId, tokens.empty() ? "" : tokens.front()};
}

// When two first logins both miss the row, the later update keeps the earlier one's CuId. Both
// answer from the row as it is after their update, and so agree.
std::string Logins::Claim(const Kind& kind, const std::string& secret, const std::string& userId) {
  Item row = _database.Get(tables::Logins, kind.Key(secret));
  // Sealing again also mends a row that an earlier signing secret sealed.
  if (_sealer.Open(TextOf(row, kind.sealedAttribute)) != secret) {
    const Change ownerUnlessOwned{Change::Kind::Set, "CuId", {"CuId", Text(userId)}};
    const Change seal = Change::Set(kind.sealedAttribute, Text(_sealer.Seal(secret)));
    row = _database.Update(tables::Logins, kind.Key(secret), {ownerUnlessOwned, seal}).after;
  }
  return TextOf(row, "CuId");
}

void Logins::MoveSocialToken(const std::string& socialToken, const std::string& userId) {
  // The new row is written before the old ones go, so a failure in between leaves the account a
  // token too many rather than none.
  _database.Update(tables::Logins, Social.Key(socialToken),
                   {Change::Set("CuId", Text(userId)),
                    Change::Set(Social.sealedAttribute, Text(_sealer.Seal(socialToken)))});
  for (const Item& row : RowsOf(Social, userId)) {
    const std::string id = TextOf(row, "DuId");
    if (id != Social.RowId(socialToken)) _database.Delete(tables::Logins, {{"DuId", Text(id)}});
  }
}

bool Logins::AddOrphan(std::string_view socialToken, std::string_view deviceUserId) {
  try {
    // Without the condition, the update would create an ownerless row for an unknown token.
    _database.Update(tables::Logins, Social.Key(socialToken),
                     {Change::AddMember("Orphans", Device.RowId(deviceUserId))},
                     {{Test::Exists("CuId")}});
    return true;
  } catch (const ConditionFailed&) {
    return false;
  }
}

std::string Logins::UserOfDevice(std::string_view deviceUserId) {
  return TextOf(_database.Get(tables::Logins, Device.Key(deviceUserId)), "CuId");
}

std::string Logins::UserOfSocialToken(std::string_view socialToken) {
  return TextOf(_database.Get(tables::Logins, Social.Key(socialToken)), "CuId");
}

std::string Logins::ShowSocialToken(std::string_view socialToken, const std::string& userId) {
  std::string holder = UserOfSocialToken(socialToken);
  if (!holder.empty() && holder != userId) {
    _database.Update(tables::Logins, ShownTokensKey(userId),
                     {Change::AddMember("Holders", holder)});
  }
  return holder;
}

bool Logins::MayBefriend(const std::string& userId, const std::string& otherId) {
  // Shown tokens count one way only: for the user who showed one, not for its holder.
  return HasMember(_database.Get(tables::Logins, ShownTokensKey(userId)), "Holders", otherId) ||
         (!RowsOf(Social, userId).empty() && !RowsOf(Social, otherId).empty());
}

std::vector<std::string> Logins::DevicesOf(const std::string& userId) {
  return SecretsOf(Device, userId);
}

std::vector<Item> Logins::RowsOf(const Kind& kind, const std::string& userId) {
  std::vector<Item> rows = _database.ReadAll({tables::Logins, "CuId-index", Text(userId)});
  std::erase_if(rows,
                [&](const Item& row) { return !TextOf(row, "DuId").starts_with(kind.prefix); });
  return rows;
}

std::vector<std::string> Logins::SecretsOf(const Kind& kind, const std::string& userId) {
  std::vector<std::string> secrets;
  for (const Item& row : RowsOf(kind, userId)) {
    // A row sealed under another signing secret does not open and is left out until Claim seals it
    // anew.
    if (auto secret = _sealer.Open(TextOf(row, kind.sealedAttribute))) secrets.push_back(*secret);
  }
  return secrets;
}

std::string Logins::NewUserId() {
  // Laid out as a version 4 UUID: the fixed 4 is the version and the fixed 8 the variant, which
  // leaves 30 random digits.
  return fmt::format("us-east-1:{}-{}-4{}-8{}-{}", RandomHex(8), RandomHex(4), RandomHex(3),
                     RandomHex(3), RandomHex(12));
}

}  // namespace backend
