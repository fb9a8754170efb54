#include "cloud/session/linking.h"

#include "cloud/session/avatars.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/database.h"
#include "cloud/session/functions.h"
#include "cloud/session/propagation.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "cloud/social/follows.h"
#include "cloud/social/friends.h"
#include "core/log_recorder.h"
#include "core/report.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

namespace AwsConstants = QV::AwsConstants;
using LogInResults = CloudLogin::LogInResults;
using Updated = CloudDatabase::DDBUpdateAsyncResults;
using OptionalId = std::optional<std::string>;

struct GetFbCuidParams {
  std::string FbTb;
  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(GetFbCuidParams, (), (FbTb, Ver))

struct GetFbCuidResponse {
  std::string CuId;
};
BOOST_DESCRIBE_STRUCT(GetFbCuidResponse, (), (CuId))

struct TransferFbTbParams {
  std::string FbTb, NewDuId;
  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(TransferFbTbParams, (), (FbTb, NewDuId, Ver))

struct AddOrphanParams {
  std::string FbTb, OrphanDuId;
  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(AddOrphanParams, (), (FbTb, OrphanDuId, Ver))

struct SuccessResponse {
  bool Success = false;
};
BOOST_DESCRIBE_STRUCT(SuccessResponse, (), (Success))
using TransferFbTbResponse = SuccessResponse;
using AddOrphanResponse = SuccessResponse;

}  // namespace

// Whose the social login is

void CloudLinking::GetFbCuid(std::function<void(const OptionalId&)> fnGotCuid) {
  const auto user = SocialUser();
  if (!user) {
    QV::Report::Error("Need to log in to Facebook before calling GetFbCuid()", "FBLoginBeforeCUID");
    return fnGotCuid(std::nullopt);
  }
  Facet<CloudFunctions>().LambdaCallResponse<GetFbCuidResponse>(
      AwsConstants::LambdaFnGetFbCuid, false, GetFbCuidParams{user->tokenForBusiness},
      [fnGotCuid](const std::optional<GetFbCuidResponse>& response) {
        if (!response) {
          Log::Error("GetFbCuid: Error");
          return fnGotCuid(std::nullopt);
        }
        if (response->CuId.empty()) {
          Log::Info("GetFbCuid: Couldn't find FbTb");
        } else {
          Log::Info("GetFbCuid: Got CuId {} from FbTb", response->CuId);
        }
        fnGotCuid(response->CuId);
      });
}

void CloudLinking::GetFacebookAccountState(GetFacebookAccountStateCallback fnGotState) {
  using enum FacebookAccountResults;
  GetFbCuid([this, fnGotState](const OptionalId& holder) {
    if (!holder) {
      Log::Error("Failed to look up facebook ID");
      fnGotState(Error, "", nullptr);
    } else if (holder->empty()) {
      Log::Info("No associated Facebook account found");
      fnGotState(NotAssociated, "", nullptr);
    } else if (holder == MyId()) {
      Log::Info("Facebook already associated to this account");
      fnGotState(AssociatedToThisAct, "", nullptr);
    } else {
      DescribeOtherAccount(*holder, fnGotState);
    }
  });
}

void CloudLinking::DescribeOtherAccount(const std::string& userId,
                                        GetFacebookAccountStateCallback fnGotState) {
  using enum FacebookAccountResults;
  const auto onlyByName = [fnGotState](const std::optional<std::string>& name) {
    if (!name) {
      Log::Error("Facebook account state threw error getting user name (name was null)");
      return fnGotState(Error, "", nullptr);
    }
    Log::Info(
        "Facebook account associated to another account: No existing Velvane User Data for user {}",
        *name);
    fnGotState(AssociatedToAnotherAct, *name, nullptr);
  };
  Facet<CloudUsers>().GetUserData(userId, [=, this](const CloudUsers::Account& account) {
    if (!account) return Facet<CloudUsers>().GetZemblorUserName(userId, onlyByName);
    Log::Info("Facebook currently associated to another user's account");
    fnGotState(AssociatedToAnotherAct, account->Name, account);
  });
}

// Moving it here

void CloudLinking::SetFbTbToThisAccount(LinkCallback fnSetFbTbToThis) {
  const auto user = SocialUser();
  const auto credentials = Facet<CloudSession>().Credentials();
  if (!user || !credentials) return fnSetFbTbToThis(false);

  const TransferFbTbParams params{user->tokenForBusiness, credentials->GetDeviceUserId()};
  Facet<CloudFunctions>().LambdaCallResponse<TransferFbTbResponse>(
      AwsConstants::LambdaFnTransferFbTb, false, params, [=, this](const auto& response) {
        if (!response || !response->Success) {
          Log::Error("SetFbTbToThisAccount: error");
          return fnSetFbTbToThis(false);
        }
        Log::Info("Added FbTb to this account");
        credentials->SetFacebookTb(params.FbTb);
        NewFacebookSetupAsync();
        fnSetFbTbToThis(true);
      });
}

void CloudLinking::SetFbTbToThisAccountIfNotInUse(LinkCallback fnSetFbTbToThis) {
  GetFbCuid([this, fnSetFbTbToThis](const OptionalId& holder) {
    if (!holder || !holder->empty()) return fnSetFbTbToThis(false);
    Log::Info("FbTb not used - adding to this account");
    SetFbTbToThisAccount(fnSetFbTbToThis);
  });
}

void CloudLinking::NewFacebookSetupAsync() {
  const auto user = SocialUser();
  if (!user) return;
  Log::Info("Setting up Facebook for identity {}", MyId());
  Facet<CloudDatabase>().DDBSaveAsync(QV::VelvaneFbId{.FbId = user->id, .UserId = MyId()}, Ignore);
}

// Going where it is

void CloudLinking::SwitchToFbTbAccount(CloudLogin::LogInCallback fnLoggedIn) {
  const auto user = SocialUser();
  if (!user) {
    QV::Report::Error("Error switching to FbTb account, since not logged in to Facebook",
                      "ErrorSwitchFBTB");
    return fnLoggedIn(LogInResults::Error);
  }
  GetFbCuid([=, this](const OptionalId& holder) {
    if (!holder) {
      Log::Error("Error looking up FbTb");
      fnLoggedIn(LogInResults::Error);
    } else if (holder->empty()) {
      Log::Info("FbTb not used - adding to this account");
      SetFbTbToThisAccount(
          [=](bool moved) { fnLoggedIn(moved ? LogInResults::Success : LogInResults::Error); });
    } else if (holder == MyId()) {
      Log::Info("Already logged in to FbTb account");
      fnLoggedIn(LogInResults::Success);
    } else {
      LeaveForAccount(*holder, user->tokenForBusiness, fnLoggedIn);
    }
  });
}

void CloudLinking::LeaveForAccount(const std::string& userId, const std::string& fbtb,
                                   CloudLogin::LogInCallback fnLoggedIn) {
  AddOrphanToFbTb([=, this](bool) {
    Log::Info("Logging back in to FbTb account");
    Facet<CloudFollows>().AddFollow(userId, MyId(),
                                    [=, this] { Facet<CloudLogin>().LogIn(fbtb, "", fnLoggedIn); });
  });
}

void CloudLinking::AddOrphanToFbTb(LinkCallback fbAddedOrphan) {
  const auto user = SocialUser();
  if (!user) return fbAddedOrphan(false);
  const AddOrphanParams params{user->tokenForBusiness,
                               Facet<CloudSession>().GetDuidFromCredentials()};
  Facet<CloudFunctions>().LambdaCallResponse<AddOrphanResponse>(
      AwsConstants::LambdaFnAddOrphan, false, params,
      [fbAddedOrphan](const auto& response) { fbAddedOrphan(response && response->Success); });
}

// What the network knows of the user

void CloudLinking::UpdateFacebookAndFriendDataAsync() {
  const auto user = SocialUser();
  if (MyId().empty() || !user) return;
  Facet<CloudAvatars>().UpdateFacebookAvatar(user, [this, user, userId = MyId()] {
    if (userId != MyId()) return;
    UpdateFacebookDataAsync(*user);
    Facet<CloudFriends>().UpdateFriendsAsync();
  });
}

void CloudLinking::UpdateFacebookDataAsync(const FBUserData& fbdata) {
  const CloudUsers& users = Facet<CloudUsers>();
  if (!QV::Report::Assert(users.GetZemblorUser() && users.GetVelvaneUser())) return;
  UpdateFacebookZemblorDataAsync(fbdata);
  UpdateFacebookVelvaneDataAsync(fbdata);
}

void CloudLinking::UpdateFacebookZemblorDataAsync(const FBUserData& fbdata) {
  const CloudUsers::Profile profile = Facet<CloudUsers>().GetZemblorUser();
  if (fbdata.email.empty() || fbdata.email == profile->fbEmail) return;
  Facet<CloudDatabase>().DDBUpdateAsync(
      QV::UpdateOf<QV::ZemblorUser>(profile->Id).Set("fbEmail", fbdata.email), [=](Updated result) {
        if (result != Updated::Success) {
          return QV::Report::Error("Error updating Facebook data in ZemblorUser",
                                   "FBUpdateZemblorUser");
        }
        CopyFBUserToZemblorUser(&fbdata, *profile);
        if (const auto reporter = QV::LogRecorder::GetCrashReporter()) {
          reporter->SetCustomKey("email", fbdata.email);
        }
      });
}

void CloudLinking::UpdateFacebookVelvaneDataAsync(const FBUserData& fbdata) {
  const CloudUsers::Account account = Facet<CloudUsers>().GetVelvaneUser();
  const std::string& avatar = fbdata.avatarString;
  if (avatar.empty() || QV::AwsUtils::CompareAvatars(avatar, account->AvatarThumb)) return;
  Facet<CloudDatabase>().DDBUpdateAsync(
      QV::UpdateOf<QV::VelvaneUser>(account->Id).Set("AvatarThumb", avatar),
      [=, this](Updated result) {
        if (result != Updated::Success) {
          return QV::Report::Error("Error updating Facebook data in VelvaneUser",
                                   "FBUpdateVelvaneUser");
        }
        CopyFBUserToVelvaneUser(&fbdata, *account);
        Facet<CloudPropagation>().UpdateUserDataOnFollowRows(Tuner::Data.AvatarFollowUpdatesPerCall,
                                                             Ignore);
      });
}

void CloudLinking::CopyFBUserToZemblorUser(const FBUserData* fbdata, QV::ZemblorUser& profile) {
  if (fbdata && !fbdata->email.empty()) profile.fbEmail = fbdata->email;
  if (fbdata && !fbdata->avatarString.empty()) profile.AvatarThumb = fbdata->avatarString;
}

void CloudLinking::CopyFBUserToVelvaneUser(const FBUserData* fbdata, QV::VelvaneUser& account) {
  if (fbdata && !fbdata->avatarString.empty()) account.AvatarThumb = fbdata->avatarString;
}

std::shared_ptr<CloudLinking::FBUserData> CloudLinking::SocialUser() const {
  return Facet<CloudSession>().Social().GetPlayerUserData();
}
