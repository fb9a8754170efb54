/*
 * Selects the signed-in user's record, at the start and on request.
 */
#include "app/controller/screen_user.h"

#include "cloud/session/users.h"

void ScreenUser::Initialize() {
  if (!HasCloud()) Log::Info("_aws object was null during inputmanager.initialize");
  _selectedUser = GetUser();
}

ScreenUser::Account ScreenUser::GetUser() const {
  return HasCloud() ? Cloud<CloudUsers>().GetVelvaneUser() : nullptr;
}

void ScreenUser::SelectSignedInUser() {
  // Set before the signal, so listeners already read the new selection.
  _selectedUser = GetUser();
  onSignedInUserSelected();
}
