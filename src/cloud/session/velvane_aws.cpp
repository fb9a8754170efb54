#include "cloud/session/velvane_aws.h"

#include "core/metrics.h"

VelvaneAws::VelvaneAws(SocialLogin& fb) : CloudSession(fb) { SetAdId(); }

void VelvaneAws::Update() {
  if (!IsLoggedIn()) return;
  // TODO(#8): CheckLastFollowingUpdate when it is due; UpdateAggregatedUserViewIncrements.
  UpdateSNS();
}

void VelvaneAws::OnApplicationFocus(bool focus) {
  if (!HasAnalytics()) return;
  if (focus) return ResumeAWSSession();
  EventFps(QV::Metrics::GetResults());
  PauseAWSSession();
}
