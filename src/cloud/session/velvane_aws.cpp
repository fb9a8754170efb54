/*
 * Drives the client from the application: frames move its periodic work along while the user is
 * logged in, and focus changes pause or resume the analytics session.
 */
#include "cloud/session/velvane_aws.h"

#include "core/metrics.h"
#include "tuning/record/tunables.h"

VelvaneAws::VelvaneAws(SocialLogin& fb) : CloudSession(fb) { SetAdId(); }

void VelvaneAws::Update() {
  if (!IsLoggedIn()) return;
  CheckLastFollowingUpdateAfter(std::int64_t{Tuner::Data.FollowingTTL} + 1);
  UpdateAggregatedUserViewIncrements(QV::LongTime::GetNow());
  UpdateSNS();
}

void VelvaneAws::OnApplicationFocus(bool focus) {
  if (!HasAnalytics()) return;
  if (focus) return ResumeAWSSession();
  // The frame rate results are sent while the session is still running.
  EventFps(QV::Metrics::GetResults());
  PauseAWSSession();
}
