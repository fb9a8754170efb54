/*
 * Builds the tests that the access rules are composed of. An item check judges what the request
 * itself shows and returns false to reject it; what depends on the stored row it adds to the
 * guards, which the database tests together with the write. Each entry of the guards is a list of
 * alternatives, and all entries must hold. Object checks add no guards and judge only the key, the
 * caller and the contents.
 */
#include "backend/access_checks.h"

#include <algorithm>

#include "platform/base/crypto.h"
#include "platform/base/text.h"

namespace backend::checks {
namespace {

constexpr std::string_view BannedFlag = "Banned";
/// The reference of a photo's ban. The app finds a ban by reading the photo's first row.
constexpr std::string_view PhotoBanReference = "-";
constexpr std::size_t ChecksumDigits = 32;
constexpr std::string_view LogEnding = ".wlp";

bool IsLogKey(std::string_view key) {
  // The first ending found must also be the last thing in the key, so "a.wlp" passes and
  // "a.wlp.wlp" does not.
  return key.ends_with(LogEnding) && key.find(LogEnding) == key.size() - LogEnding.size();
}

bool KeepsBanCount(const Change& change, Condition& guards) {
  const AttributeValue zero = AttributeValue::Number(0);
  if (change.kind != Change::Kind::Set || change.first.value != zero) return false;
  // A plain 0 would erase a count of 3, so it is tied to a row whose count is missing or already
  // 0. A change that is not constant must start from Bans itself.
  if (change.Constant()) guards.push_back({Test::Missing("Bans"), Test::Equals("Bans", zero)});
  return change.Constant() || change.first.attribute == "Bans";
}

bool KeepsBannedFlag(const Change& change, Condition& guards) {
  // Adding members takes none out, so no guard is needed.
  if (change.kind == Change::Kind::Add) return true;
  const AttributeValue* flags = change.Constant();
  if (!flags && change.kind != Change::Kind::Remove) return false;
  // Setting {"A"} or removing the attribute would lose a stored "Banned", so the row must not have
  // it. Setting {"A", "Banned"} keeps it and needs no guard.
  if (!flags || std::ranges::count(flags->SS(), BannedFlag) == 0) {
    guards.push_back({Test::Lacks("Flags", BannedFlag)});
  }
  return true;
}

/// The key's "checksum" in "checksum[-suffix]ending"; empty for a key of another form.
std::string_view ChecksumIn(std::string_view key, std::string_view ending) {
  if (!key.ends_with(ending) || key.find('/') != key.npos) return {};
  key.remove_suffix(ending.size());
  // Without a "-", find gives npos and substr takes the whole rest. For "CHECKSUM-2.jpg" the part
  // before "-2" is left, which must be 32 lower-case hexadecimal digits.
  const std::string_view checksum = key.substr(0, key.find('-'));
  const bool isHex = checksum.find_first_not_of("0123456789abcdef") == key.npos;
  return isHex && checksum.size() == ChecksumDigits ? checksum : "";
}

}  // namespace

ItemCheck Own(std::string_view attribute) {
  return [=](const ItemAccess& access, Condition&) {
    return TextOf(access.key, attribute) == access.caller.id;
  };
}

ItemCheck HeldByCaller(std::string_view attribute) {
  return [=](const ItemAccess& access, Condition& guards) {
    // The row is either absent, shown by its missing hash key, or already the caller's. Deleting
    // an absent row therefore passes.
    guards.push_back({Test::Missing(access.table.key.hash.name),
                      Test::Equals(attribute, Text(access.caller.id))});
    return access.action == Delete || NamesCaller(attribute)(access, guards);
  };
}

ItemCheck NamesCaller(std::string_view attribute) {
  return [=](const ItemAccess& access, Condition&) {
    // The action is tested first because a read has no write to look into.
    return access.action == Put && TextOf(access.write->item, attribute) == access.caller.id;
  };
}

ItemCheck RowExists() {
  return [](const ItemAccess& access, Condition& guards) {
    guards.push_back({Test::Exists(access.table.key.hash.name)});
    return true;
  };
}

ItemCheck RowIsNew() {
  return [](const ItemAccess& access, Condition& guards) {
    guards.push_back({Test::Missing(access.table.key.hash.name)});
    return true;
  };
}

ItemCheck SetsOnly(Attributes attributes) {
  return [=](const ItemAccess& access, Condition&) {
    const auto isListed = [&](std::string_view name) {
      // Key attributes pass without being listed, since a put carries them in its item.
      return access.table.IsKey(name) || std::ranges::count(attributes, name) > 0;
    };
    return std::ranges::all_of(access.write->item, isListed, &Item::value_type::first) &&
           std::ranges::all_of(access.write->changes, [&](const Change& change) {
             // Removals and values computed from stored attributes are not constant, so they fail
             // even for a listed attribute.
             return change.Constant() && isListed(change.attribute);
           });
  };
}

ItemCheck KeepsBans() {
  return [](const ItemAccess& access, Condition& guards) {
    return access.action == Update &&
           std::ranges::all_of(access.write->changes, [&](const Change& change) {
             if (change.attribute == "Bans") return KeepsBanCount(change, guards);
             if (change.attribute == "Flags") return KeepsBannedFlag(change, guards);
             return change.attribute != "Banned" && change.attribute != "ComplaintBan";
           });
  };
}

ItemCheck IsNotPhotoBan() {
  return [](const ItemAccess& access, Condition& guards) {
    guards.push_back({Test::Missing("Banned")});
    // Text is compared by character code: "0" sorts after "-" and passes, while "-" itself and ","
    // do not.
    return TextOf(access.key, "Reference") > PhotoBanReference &&
           !access.write->item.contains("Banned");
  };
}

bool AnyKey(const ObjectAccess&) { return true; }

bool InOwnFolder(const ObjectAccess& access) {
  const std::vector<std::string_view> segments = Split(access.name.Key(), '/');
  // For the caller "u1", "u1/a.jpg" passes; "a.jpg" and "u1/x/a.jpg" have one and three segments
  // and fail.
  return segments.size() == 2 && segments.front() == access.caller.id;
}

bool IsPhotoOfItsKey(const ObjectAccess& access) {
  // A key of the wrong form gives an empty text, which never equals the 32 digits of an MD5.
  return ChecksumIn(access.name.Key(), ".jpg") == ToHex(Md5(access.contents));
}

bool IsPhotoThumb(const ObjectAccess& access) {
  return !ChecksumIn(access.name.Key(), "-t.jpg").empty();
}

bool IsLogPackage(const ObjectAccess& access) {
  const std::string& key = access.name.Key();
  // The app names the package after its sender, with "_" for ":", and only the sender may.
  const std::string sender = "_" + ReplaceAll(access.caller.id, ":", "_") + std::string(LogEnding);
  // The caller "us:1a" may write "x/log_us_1a.wlp". An empty id would reduce the required ending
  // to "_.wlp", which names nobody.
  return !access.caller.id.empty() && IsLogKey(key) && key.ends_with(sender);
}

bool IsDeviceLog(const ObjectAccess& access) {
  const std::string_view key = access.name.Key();
  constexpr std::string_view Device = "_did_";
  constexpr std::size_t Digits = 32;
  // At least 5 + 32 + 4 = 41 characters, or the subtractions below would wrap around. In a key of
  // 50, the digits start at 14 and "_did_" at 9.
  if (!IsLogKey(key) || key.size() < Device.size() + Digits + LogEnding.size()) return false;
  const std::string_view id = key.substr(key.size() - LogEnding.size() - Digits, Digits);
  return key.substr(key.size() - LogEnding.size() - Digits - Device.size()).starts_with(Device) &&
         id.find_first_not_of("0123456789abcdef") == id.npos;
}

}  // namespace backend::checks
