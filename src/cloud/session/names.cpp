/*
 * Keeps user names unique by reserving each under a trimmed, lower-case key, in a table apart from
 * the profiles. A change runs from ChangeUserName through AddUserName, which claims the new key,
 * to FinalizeNameChange, which writes the profile, frees the old key and spreads the name. The
 * claim comes before the profile write and the release after it, so a failure on the way can leave
 * a spare reservation but not a name in use without one. Suggestions try candidates against the
 * same table.
 */
#include "cloud/session/names.h"

#include <algorithm>

#include "cloud/session/database.h"
#include "cloud/session/propagation.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "core/localizer.h"
#include "core/unicode.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

using QV::ZemblorUserName;
using Loaded = CloudDatabase::DDBLoadAsyncResults;
using Written = CloudDatabase::DDBPutAsyncResults;
using Only = CloudDatabase::Only;

constexpr std::u32string_view WhiteSpace =
    U" \t\n\v\f\r\u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
    U"\u200a\u2028\u2029\u202f\u205f\u3000";
// Trimming already takes tabs and line breaks off the ends, so these matter inside a name: a tab
// between two letters is refused, while one after the last letter is just dropped. A double quote
// is refused anywhere.
constexpr std::u32string_view Forbidden = U"\t\n\r\"";

/// What a name is reserved under.
std::string KeyOf(std::string_view name) {
  return QV::Unicode::ToLower(CloudNames::TrimName(name));
}

std::string GuestPrefix() { return Localizer::LocalizeString("GuestPrefix"); }

}  // namespace

// The rules

std::string CloudNames::TrimName(std::string_view name) {
  std::u32string characters = QV::Unicode::ToUtf32(name);
  // For a blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the result is empty.
  characters.erase(characters.find_last_not_of(WhiteSpace) + 1);
  characters.erase(0, characters.find_first_not_of(WhiteSpace));
  return QV::Unicode::ToUtf8(characters);
}

bool CloudNames::IsNameValid(std::string_view name) {
  // Length is counted in UTF-16 units after trimming, so a character outside the basic plane, such
  // as U+1F600, counts twice against NameMaxLength.
  const std::u16string units = QV::Unicode::ToUtf16(TrimName(name));
  return !units.empty() && std::ssize(units) <= QV::AwsConstants::NameMaxLength &&
         std::ranges::all_of(units, IsNameCharValid);
}

bool CloudNames::IsNameCharValid(char32_t c) { return Forbidden.find(c) == Forbidden.npos; }

bool CloudNames::IsGuestName(std::string_view name) {
  return QV::Unicode::ToLower(name).starts_with(QV::Unicode::ToLower(GuestPrefix()));
}

bool CloudNames::HasGuestName() const { return IsGuestName(Facet<CloudUsers>().GetName()); }

// Reservations

void CloudNames::IsNameAvailable(std::string_view name,
                                 std::function<void(NameAvailableResults)> done) {
  using enum NameAvailableResults;
  if (!IsNameValid(name)) return done(NameInvalid);
  Facet<CloudDatabase>().DDBLoadAsync<ZemblorUserName>(
      KeyOf(name), [this, done](Loaded result, const std::shared_ptr<ZemblorUserName>& row) {
        // The lack of a row does not prove the name free: the load may have failed, so only
        // NotFound counts.
        if (!row) return done(result == Loaded::NotFound ? YesItWas : Error);
        // The user's own row under a key other than their present name is a claim not followed
        // through, or an old name not released. If they are called "ann", their row "bob" is free
        // to them and "ann" is not.
        const bool isLeftOver =
            row->Id == MyId() && row->NameLC != KeyOf(Facet<CloudUsers>().GetName());
        done(isLeftOver ? YesItWas : No);
      });
}

void CloudNames::LookupUserNameCuid(std::string_view name, TextCallback done) {
  if (!IsNameValid(name)) return done(std::nullopt);
  Facet<CloudDatabase>().DDBLoadAsync<ZemblorUserName>(
      KeyOf(name), [done](Loaded, const std::shared_ptr<ZemblorUserName>& row) {
        done(row ? std::optional(row->Id) : std::nullopt);
      });
}

void CloudNames::AddUserName(std::string_view name, AddUserNameCallback done) {
  using enum AddUserNameResults;
  if (!IsNameValid(name)) return done(NameInvalid);

  const ZemblorUserName reservation{.NameLC = KeyOf(name), .Id = MyId()};
  const auto answer = [done, name = TrimName(name), id = MyId()](AddUserNameResults result) {
    if (result == Success) Log::Info("Added user name {} for {}", name, id);
    if (result == NameTaken) Log::Info("User name already exists: {}", name);
    if (result == Error) Log::Info("Error adding user name (connection or permission?): {}", name);
    done(result);
  };
  // The conditional put settles a race between two users: whoever writes first owns the key,
  // whatever IsNameAvailable told the other before.
  Facet<CloudDatabase>().DDBPutAsync(reservation, Only::IfAbsent, [=, this](Written result) {
    if (result != Written::ConditionFailed) {
      return answer(result == Written::Success ? Success : Error);
    }
    // The row may be this account's own, from an earlier try, in which case the claim stands. A
    // lookup that fails yields no owner and is answered as NameTaken.
    LookupUserNameCuid(reservation.NameLC, [=](const std::optional<std::string>& owner) {
      answer(owner == reservation.Id ? Success : NameTaken);
    });
  });
}

void CloudNames::DeleteUserName(std::string_view name, DeleteUserNameCallback done) {
  if (!IsNameValid(name)) return done(DeleteUserNameResults::NameInvalid);
  const std::string key = KeyOf(name);
  // Deletes without asking who owns the row, so pass only a name that this account holds.
  Facet<CloudDatabase>().DDBDeleteAsync<ZemblorUserName>(key, Only::Always, [=](bool deleted) {
    if (!deleted) {
      Log::Error("Exception deleting user name: {}", key);
      return done(DeleteUserNameResults::Error);
    }
    Log::Info("Deleted user name: {}", key);
    done(DeleteUserNameResults::Success);
  });
}

void CloudNames::GetNextUserNumber(GetNextUserNumberCallback done) {
  constexpr std::int64_t Shard = 0;
  cloud::UpdateItemRequest request = QV::UpdateOf<QV::ZemblorUserCounter>(Shard).Increment("Count");
  // Asks for the count before the increment: a stored 41 becomes 42 and the caller gets 41.
  // Raising and reading in one request keeps two sign-ups from getting the same number.
  request.returnValues = "UPDATED_OLD";
  Await(Facet<CloudSession>().Database().UpdateItem(request),
        [done](const cloud::WriteItemResponse* response, const std::exception_ptr& error) {
          if (!response || !response->attributes.contains("Count")) {
            Log::Error("Failed to get user number.{}",
                       response ? "" : OutputFlattenedExceptions(error));
            return done(GetNextUserNumberResults::Error, -1);
          }
          Log::Info("Got user number.");
          done(GetNextUserNumberResults::Success,
               QV::AttributeOf<int>(response->attributes, "Count"));
        });
}

// Suggestions

void CloudNames::GetSuggestedName(std::string_view prefix, TextCallback done) {
  const std::string name = TrimName(prefix);
  IsNameAvailable(name, [=, this](NameAvailableResults availability) {
    if (availability == NameAvailableResults::YesItWas) return done(name);
    if (availability != NameAvailableResults::No) return done(std::nullopt);
    // Each taken candidate grows by one digit, say "Ann", "Ann7", "Ann72". The recursion ends at
    // the latest when the name outgrows NameMaxLength, since it is then invalid and the answer is
    // nothing.
    GetSuggestedName(name + std::to_string(Facet<CloudSession>().RandomBelow(10)), done);
  });
}

void CloudNames::GetSuggestedGuestName(TextCallback done) {
  const int number = Facet<CloudSession>().RandomBelow(Tuner::Data.GuestRange) + 1;
  GetSuggestedName(GuestPrefix() + std::to_string(number), std::move(done));
}

void CloudNames::GetInitialSuggestedName(std::function<void(const std::string&)> done) {
  const auto socialUser = Facet<CloudSession>().Social().GetPlayerUserData();
  GetSuggestedName(socialUser ? socialUser->firstName : "", [this, done](const auto& name) {
    if (name) return done(*name);
    GetSuggestedGuestName([done](const auto& guestName) { done(guestName.value_or("")); });
  });
}

// Changing the name

void CloudNames::ChangeUserName(std::string_view newName, ChangeUserNameCallback done) {
  using enum ChangeUserNameResults;
  const CloudUsers::Profile profile = Facet<CloudUsers>().GetZemblorUser();
  const std::string name = TrimName(newName);
  if (!IsNameValid(name)) return done(NameInvalid);
  if (!profile) return done(Error);
  if (name == profile->Name) return done(Success);
  // Old and new share a key, as "ann" and "Ann" do, so the reservation in hand serves both. This
  // is tested before the count, so it works with no changes left.
  if (KeyOf(name) == KeyOf(profile->Name)) return FinalizeNameChange(profile, name, done);
  if (profile->NameChanges <= 0) return done(OutOfNameChanges);

  AddUserName(name, [=, this](AddUserNameResults result) {
    if (result == AddUserNameResults::Success) return FinalizeNameChange(profile, name, done);
    done(result == AddUserNameResults::NameTaken ? NameTaken : Error);
  });
}

void CloudNames::FinalizeNameChange(const CloudUsers::Profile& profile, const std::string& newName,
                                    ChangeUserNameCallback done) {
  const std::string oldName = profile->Name;
  const bool isCaseOnly = KeyOf(oldName) == KeyOf(newName);
  // Within the limits, 3 changes left become 2 for a new name and stay 3 for a change of case. The
  // clamp also pulls a stored value that is out of range back into it.
  const int changesLeft =
      std::clamp(profile->NameChanges - (isCaseOnly ? 0 : 1), 0, QV::AwsConstants::MaxNameChanges);

  QV::ItemUpdate update = QV::UpdateOf<QV::ZemblorUser>(profile->Id);
  update.Set("NameChanges", changesLeft).Set("Name", newName);
  Facet<CloudDatabase>().DDBUpdateAsync(update, [=, this](Written result) {
    if (result != Written::Success) {
      Log::Error("Error changing user name to {}", newName);
      return done(ChangeUserNameResults::Error);
    }
    Log::Info("Changed user name from {} to {}", oldName, newName);
    // After a change of case the old key is also the new one, and deleting it would give up the
    // name just taken.
    if (!isCaseOnly) DeleteUserName(oldName, Ignore);
    profile->Name = newName;
    profile->NameChanges = changesLeft;
    UpdateVelvUserName();
    SpreadName([done] { done(ChangeUserNameResults::Success); });
  });
}

void CloudNames::SpreadName(Action done) {
  Facet<CloudPropagation>().UpdateUserNameOnScenes([this, done] {
    Facet<CloudPropagation>().UpdateUserDataOnFollowRows(CloudPropagation::RowsPerPage, done);
  });
}

void CloudNames::UpdateVelvUserName() {
  const CloudUsers& users = Facet<CloudUsers>();
  const CloudUsers::Account& account = users.GetVelvaneUser();
  const std::string name = users.GetName();
  if (!account || name.empty()) return;

  account->Name = name;
  Facet<CloudDatabase>().DDBUpdateAsync(
      QV::UpdateOf<QV::VelvaneUser>(account->Id).Set("Name", name), [name](Written result) {
        if (result == Written::Success) return Log::Info("Changed VelvaneUser name to {}", name);
        Log::Error("Error changing VelvaneUser name to {}", name);
      });
}
