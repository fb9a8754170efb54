/*
 * Holds at most one link until the app can act on it, then follows its user and opens its scene.
 * InitiateDeepLinkLoad checks the ids and stores the link; the step that Build registers looks
 * each frame whether focus work is complete and the gallery initialized, and then takes the link
 * out. From there it is used up, whether it opens or one of the checks in LoadDeepLink stops it.
 */
#include "gallery/deep_links.h"

#include "animation/pose/pose_screen.h"
#include "app/controller/app_focus.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/session.h"
#include "cloud/social/follows.h"
#include "core/checksum.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_search.h"
#include "gallery/scene_opening.h"
#include "gallery/viewed_lists.h"
#include "studio/studio_captions.h"
#include "tutorials/tutorial_control.h"

void DeepLinks::Build() {
  Facet<FrameLoop>().EachFrame(FrameStep::Navigation, [this] {
    if (_pending && Facet<AppFocus>().IsFocusWorkComplete() &&
        Facet<GalleryStatus>().IsGalleryInitialized()) {
      // The exchange empties the slot before the load runs, so a refused link is not tried again
      // in the next frame.
      LoadDeepLink(*std::exchange(_pending, std::nullopt));
    }
  });
}

void DeepLinks::InitiateDeepLinkLoad(std::string sceneId, std::string userId) {
  // Checked before the assignment, so a malformed link leaves an earlier pending one in place.
  if (!QV::Storage::IsMd5Hex(sceneId) || !QV::AwsUtils::IsUserId(userId)) {
    return Log::Warning("Dropped a deep link with a malformed id");
  }
  Log::Info("Initiate load Deep Link: {},{}", sceneId, userId);
  Log::Info("UI State while loading deep link: {}", QV::EnumName(GetUIState()));
  _pending = {std::move(sceneId), std::move(userId)};
}

void DeepLinks::LoadDeepLink(const Link& link) {
  if (!Facet<ScreenUser>().HasCloud()) return;
  if (Facet<ViewedLists>().IsUserBlocked(link.userId)) return;
  // Comes before the checks below: the user is followed even when the scene cannot be opened now.
  // A blocked user has been ruled out by then.
  Follow(link.userId);

  // A link would pull a new user out of the introduction.
  if (Facet<ButtonDispatch>().Tutorial().isTutorialInProgress) return;
  if (!Facet<TutorialControl>().CheckForTutorialCompletion("intro2", -1)) return;
  // The one refusal in this method that shows a message; the others return silently.
  if (GetUIState() != UIStates::Home)
    return Facet<ScreenDialogs>().PopMessage("CantLoadDeepLinkNow");
  Open(link);
}

void DeepLinks::Follow(const std::string& userId) {
  const auto& user = Facet<ScreenUser>();
  const std::string& me = user.Cloud<CloudSession>().GetUserId();
  // A link to one's own scene adds no follow.
  if (userId != me) user.Cloud<CloudFollows>().AddFollow(me, userId, [] {});
}

void DeepLinks::Open(const Link& link) {
  // Delete mode and the search are ended before the scene is loaded, so neither is left on behind
  // it.
  ScreenFrame& frame = Facet<ScreenFrame>();
  Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
  Facet<PoseScreen>().SetDetenteToPointer();
  frame.ShelvesOff();
  frame.SetTitle("");
  Facet<GalleryHome>().Grid().SetDeleteMode(false);
  Facet<StudioCaptions>().ShowAllText();
  Facet<GallerySearch>().CloseSearch();
  Facet<SceneOpening>().LoadScene(link.sceneId, link.userId);
  frame.HideAllTitlesAndGalleries();
  Facet<OpenScene>().Clock().previewing = true;
}
