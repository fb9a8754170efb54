#include "cloud/session/velvane_aws.h"

VelvaneAws::VelvaneAws(SocialLogin& fb) : CloudSession(fb) {
  // TODO(#7): SetAdId.
}

void VelvaneAws::Update() {
  if (!IsLoggedIn()) return;
  // TODO(#8): CheckLastFollowingUpdate when it is due; UpdateAggregatedUserViewIncrements.
  // TODO(#7): UpdateSNS.
}

void VelvaneAws::OnApplicationFocus([[maybe_unused]] bool focus) {
  // TODO(#7): Resume or pause the analytics session.
}
