/*
 * Loads, creates and refreshes the signed-in user's profile and account records, and looks up
 * other users' accounts and names. ReadZemblorUser brings in the profile. UpdateVelvaneUser brings
 * in the account, and either stamps the login on a stored one or writes a new one through
 * NewAccount and UpdateNewVelvaneUser. Answers from the database arrive in callbacks, which change
 * the two shared records and the time of the last account query that RefreshVelvaneUser goes by.
 */
#include "cloud/session/users.h"

#include "cloud/session/aws_utils.h"
#include "cloud/session/database.h"
#include "cloud/session/linking.h"
#include "cloud/session/login.h"
#include "cloud/session/profiles.h"
#include "cloud/session/session.h"
#include "cloud/social/follows.h"
#include "core/log_recorder.h"
#include "core/long_time.h"
#include "core/native_share.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

using QV::VelvaneUser;
using QV::ZemblorUser;
using QV::AwsUtils::GetDateString;
using Loaded = CloudDatabase::DDBLoadAsyncResults;
using Updated = CloudDatabase::DDBUpdateAsyncResults;

/// All but the key, the ban and the rank category.
constexpr std::string_view NewAccountAttributes[] = {"CreatedUTC",
                                                     "CreatedDate",
                                                     "LastLoginUTC",
                                                     "LastLoginDate",
                                                     "LastCrashUTC",
                                                     "LastCrashDate",
                                                     "Crashes",
                                                     "FirstVersion",
                                                     "Version",
                                                     "Sessions",
                                                     "Shares",
                                                     "Scenes",
                                                     "Following",
                                                     "Followers",
                                                     "Likes",
                                                     "Liked",
                                                     "TotalDownloads",
                                                     "TotalViews",
                                                     "Name",
                                                     "AvatarThumb",
                                                     "ComplaintsReceived",
                                                     "ComplaintsFiled",
                                                     "Bans",
                                                     "SnsEndpoints",
                                                     "Devices",
                                                     "DeviceCount"};

/// Keeps the object that others hold.
template <class T>
void Renew(std::shared_ptr<T>& record, const T& value) {
  // Assigning through the pointer shows the new values to everyone who holds the record. Pointing
  // it at a new object would leave them with the old values.
  if (!record) record = std::make_shared<T>();
  *record = value;
}

}  // namespace

// An error leaves the profile in memory as it was, while a missing profile clears it, so that
// GetName then gives an empty string.
void CloudUsers::ReadZemblorUser(ReadZobUserCallback done) {
  Facet<CloudDatabase>().DDBLoadAsync<ZemblorUser>(
      MyId(), [this, done](Loaded result, const Profile& profile) {
        if (result == Loaded::Error) return done(ReadZobUserResults::Error);
        if (result == Loaded::NotFound) {
          Log::Info("No ZemblorUser present for identity: {}", MyId());
          _zemblorUser.reset();
          return done(ReadZobUserResults::UserNotFound);
        }
        // The profile is in place before the device update starts and before the callback runs, so
        // code called from here on can get it from this class.
        AdoptProfile(*profile);
        Facet<CloudProfiles>().UpdateDeviceDataAsync();
        Log::Info("Loaded ZemblorUser for identity: {} name: {}", MyId(), profile->Name);
        done(ReadZobUserResults::Success);
      });
}

void CloudUsers::UpdateVelvaneUser(UpdateVelvUserCallback done) {
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneUser>(
      MyId(), [this, done](Loaded result, const Account& account) {
        if (result == Loaded::Error) return done(UpdateVelvUserResults::Error);
        // Set once the database has answered, even if it found no account. After an error the old
        // time stays, so RefreshVelvaneUser does not take the failed read for a fresh copy.
        _lastQueryVelvaneUser = QV::LongTime::GetNow();
        if (result == Loaded::NotFound) return UpdateNewVelvaneUser(NewAccount(), done);

        Renew(_velvaneUser, *account);
        Log::Info("Loaded VelvaneUser for identity: {}", MyId());
        // The callback below does not wait for the write that this sends.
        StampLogin(*_velvaneUser);
        done(UpdateVelvUserResults::Success);
      });
}

// Gathers what this login changes into one update, so that attributes it does not name stay as
// stored. Sessions goes up by an increment, not by writing the number held in memory.
void CloudUsers::StampLogin(VelvaneUser& account) {
  QV::ItemUpdate update = QV::UpdateOf<VelvaneUser>(MyId());
  // Equal times mean that no login has been stamped since the account was created, so Version
  // still holds the first build. The test must come before LastLoginUTC changes below, or the
  // times would differ and FirstVersion would stay empty.
  if (account.FirstVersion.empty() && account.CreatedUTC == account.LastLoginUTC) {
    account.FirstVersion = account.Version;
    update.AddUpdateAttribute("FirstVersion", account.FirstVersion);
  }

  account.LastLoginUTC = QV::LongTime::GetNow();
  account.LastLoginDate = GetDateString(account.LastLoginUTC);
  ++account.Sessions;
  update.Set("Version", NativeShare::GetFullBuildVersion())
      .Set("LastLoginUTC", account.LastLoginUTC)
      .Set("LastLoginDate", account.LastLoginDate)
      .Increment("Sessions");

  const auto [crashCount, lastCrashTime] = QV::LogRecorder::GetCrashStats();
  // A crash is written only when the device counts more of them than the account and has a time
  // for the last one. With 2 in the account, a device count of 2 writes nothing.
  if (account.Crashes < crashCount && lastCrashTime != 0) {
    update.Set("LastCrashUTC", lastCrashTime)
        .Set("LastCrashDate", GetDateString(lastCrashTime))
        .Increment("Crashes");
  }
  // The insert succeeds only for a device that is not yet in the set, so a device is counted once:
  // with A stored, a login from B makes DeviceCount 2, and the next login from B leaves it there.
  if (account.Devices.insert(Facet<CloudSession>().GetDeviceId()).second) {
    update.Set("Devices", account.Devices).Set("DeviceCount", ++account.DeviceCount);
  }
  // The answer is ignored: if the write fails, the login still goes on and the copy in memory
  // keeps its changes.
  Facet<CloudDatabase>().DDBUpdateAsync(update, Ignore);

  // Nothing keeps the stored counters from falling below zero.
  for (int* counter :
       {&account.Scenes, &account.Following, &account.Followers, &account.Liked, &account.Likes}) {
    *counter = std::max(*counter, 0);
  }
}

// Builds the record in memory and stores nothing. One clock reading gives both the creation and
// the login time, so they are equal, as StampLogin's test for a first login expects. StampLogin is
// not run for a new account, so this login is already counted here, with Sessions at 1.
VelvaneUser CloudUsers::NewAccount() {
  CloudSession& session = Facet<CloudSession>();
  const std::int64_t now = QV::LongTime::GetNow();
  const auto [crashCount, lastCrashTime] = QV::LogRecorder::GetCrashStats();
  VelvaneUser account{.Id = MyId(),
                      .CreatedUTC = now,
                      .CreatedDate = GetDateString(now),
                      .LastLoginUTC = now,
                      .LastLoginDate = GetDateString(now),
                      .LastCrashUTC = lastCrashTime,
                      .LastCrashDate = lastCrashTime != 0 ? GetDateString(lastCrashTime) : "",
                      .Crashes = crashCount,
                      .FirstVersion = NativeShare::GetFullBuildVersion(),
                      .Version = NativeShare::GetFullBuildVersion(),
                      .Sessions = 1,
                      .Devices = {session.GetDeviceId()},
                      .DeviceCount = 1};
  CloudLinking::CopyFBUserToVelvaneUser(session.Social().GetPlayerUserData().get(), account);
  return account;
}

// Writes only the listed attributes, so a ban or rank category already in the item is not
// overwritten. The callback captures its own copy of the account, because the caller passes a
// temporary that may be gone when the answer arrives.
void CloudUsers::UpdateNewVelvaneUser(const VelvaneUser& account, UpdateVelvUserCallback done) {
  Log::Info("Creating new VelvaneUser for identity: {}", account.Id);
  Facet<CloudDatabase>().DDBUpdateAsync(
      QV::UpdateOf<VelvaneUser>(account.Id).AddUpdateAttributes(account, NewAccountAttributes),
      [=, this](Updated result) {
        if (result != Updated::Success) {
          Log::Error("Error creating VelvaneUser: {}", account.Id);
          return done(UpdateVelvUserResults::Error);
        }
        Log::Info("Successfully wrote VelvaneUser: {} name: {}", account.Id, account.Name);
        // The account becomes the current one only after it is stored. If the write fails,
        // GetVelvaneUser gives what it gave before.
        Renew(_velvaneUser, account);
        Facet<CloudLinking>().NewFacebookSetupAsync();
        done(UpdateVelvUserResults::Success);
      });
}

void CloudUsers::AdoptProfile(const ZemblorUser& profile) { Renew(_zemblorUser, profile); }

// Compares ids, so the same user signing in again keeps the same objects.
void CloudUsers::ForgetUsersOtherThan(const std::string& userId) {
  if (_zemblorUser && _zemblorUser->Id != userId) _zemblorUser.reset();
  if (_velvaneUser && _velvaneUser->Id != userId) _velvaneUser.reset();
}

// A ban in either record is enough. While neither is loaded, the answer is false.
bool CloudUsers::IsUserBanned() const {
  return (_zemblorUser && _zemblorUser->IsBanned()) || (_velvaneUser && _velvaneUser->IsBanned());
}

void CloudUsers::RefreshVelvaneUser(std::int64_t ttlMinutes) {
  if (!Facet<CloudLogin>().IsLoggedIn()) return;
  // With a limit of 10, a copy 9 minutes old is kept and one 10 minutes old is read again.
  if (QV::LongTime::MinutesSince(_lastQueryVelvaneUser) < ttlMinutes) return;
  // The callback captures the record held now, so an answer that comes after another user has
  // signed in does not land in that user's record.
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneUser>(
      MyId(), [this, account = _velvaneUser, start = QV::LongTime::GetNow()](
                  Loaded, const Account& current) {
        // The age counts from the start of the read, so a slow answer does not make the copy look
        // newer than it is.
        _lastQueryVelvaneUser = start;
        if (current) *account = *current;
      });
}

void CloudUsers::UpdateVelvaneUserOnFocus(bool focus) {
  if (!focus) return;
  // Runs at each gain of focus, even when the account is too fresh to be read again.
  Facet<CloudFollows>().ForgetFollowedUserViews();
  RefreshVelvaneUser(Tuner::Data.VelvaneUserTTL);
}

void CloudUsers::GetUserData(const std::string& userId, std::function<void(Account)> done) {
  // The user's own account is answered before this method returns, as the shared record itself,
  // and is null until it has been loaded.
  if (userId == MyId()) return done(_velvaneUser);
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneUser>(
      userId, [=](Loaded result, const Account& account) {
        // The caller gets null in both failing cases; only the log tells them apart.
        if (result == Loaded::Error) {
          Log::Error("Error getting VelvaneUser {} (no connection or insuff priviledges?)", userId);
        } else {
          Log::Info("{} VelvaneUser {}", account ? "Got" : "No existing", userId);
        }
        done(account);
      });
}

// Calls back once. A failed request, an empty item and an empty name all give nothing, and the
// return after a name is found keeps the last call from following it.
void CloudUsers::GetZemblorUserName(const std::string& userId, GetZemblorUserNameCallback done) {
  const cloud::GetItemRequest request{.tableName = QV::AwsConstants::ZemblorUsersTable,
                                      .key = QV::ItemKey(ZemblorUser::Table, userId).Attributes(),
                                      .projectionExpression = "Name"};
  Await(Facet<CloudSession>().Database().GetItem(request),
        [=](const cloud::GetItemResponse* response, const std::exception_ptr& error) {
          if (!response) {
            Log::Error("GetZemblorUserName Error: {}", OutputFlattenedExceptions(error));
          } else if (response->item.empty()) {
            Log::Info("GetZemblorUserName: User {} does not exist.", userId);
          } else if (auto name = QV::AttributeOf<std::string>(response->item, "Name");
                     !name.empty()) {
            Log::Info("Got user name user: {} name: {}", userId, name);
            return done(name);
          } else {
            Log::Error("GetZemblorUserName Error reading name from user: {}", userId);
          }
          done(std::nullopt);
        });
}
