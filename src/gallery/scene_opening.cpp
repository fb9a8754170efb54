/*
 * Turns a tap on a gallery tile into what it stands for: a mark in delete mode, a source for a
 * waiting mashup, a new scene from a picture, another gallery, a web page, or a scene in the
 * preview. Scenes opened by tile or by ids go through ShowScene to PresentScene, and what cannot
 * be had ends in DownloadSceneFailed. The cloud answers later, so callbacks hold a reference to
 * this object and give up when it is gone. A load that has begun must be ended in GalleryStatus,
 * and blocked input released, on success and failure alike. Deleting and copying work on the
 * grid's marked tiles and then return the screen to its home state.
 */
#include "gallery/scene_opening.h"

#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/haptic.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "cloud/social/cloning.h"
#include "cloud/social/following_feed.h"
#include "cloud/social/publishing.h"
#include "cloud/social/scene_deletion.h"
#include "cloud/social/scene_downloads.h"
#include "cloud/social/scene_files.h"
#include "core/report.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_stats.h"
#include "gallery/gallery_tile.h"
#include "gallery/viewed_lists.h"
#include "platform/engine/screen.h"
#include "platform/host/desktop.h"
#include "platform/net/url.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "tutorials/tutorial_control.h"

using namespace kit;

namespace {

// The prefix needs something after it: "#cats" is a link for '#', a bare "#" is not. Callers can
// therefore cut the first character off and still have a name left.
bool IsLink(std::string_view link, char prefix) {
  return link.size() > 1 && link.front() == prefix;
}

}  // namespace

CloudSceneFiles& SceneOpening::Files() const {
  return Facet<ScreenUser>().Cloud<CloudSceneFiles>();
}
CloudAvatars& SceneOpening::Avatars() const { return Facet<ScreenUser>().Cloud<CloudAvatars>(); }

// Building

void SceneOpening::Build() {
  // Delete mode of the user's own scenes: a long press on one of them marks it.
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  // The dispatcher reports long presses for buttons in general, so the cast picks out the tiles.
  // The mode starts from the home state and in the user's own gallery; a long press elsewhere does
  // nothing here.
  dispatch.onLongPress.Add([this](ButtonHandler& button) {
    auto* tile = dynamic_cast<GalleryButtonHandler*>(&button);
    if (!tile || GetUIState() != UIStates::Home) return;
    if (Facet<GalleryStatus>().GetCurrentGalleryState() != GalleryStates::myquors) return;
    button.tooltipBecameActive = true;
    Haptic::Play(Haptic::Type::Light);
    Facet<ScreenFrame>().SetUIState(UIStates::Delete);
    Facet<GalleryHome>().Grid().SetDeleteMode(true);
    Facet<ScreenFrame>().SetTitle("SelectForDelete");
    // The pressed tile is marked before DeleteMarksChanged runs, because that asks the grid
    // whether any tile is marked and brings the Cancel button on if so.
    tile->MarkForDelete();
    DeleteMarksChanged();
  });
  // Bound to the Delete state, so a Cancel button pressed in another state does not come here.
  // Leaving the mode undoes what the long press set up: grid mode, screen state, Cancel button and
  // title.
  dispatch.OnClickIn(UIStates::Delete, "CancelButton", [this] {
    Facet<GalleryHome>().Grid().SetDeleteMode(false);
    Facet<ScreenFrame>().SetUIState(UIStates::Home);
    Facet<ScreenFrame>().GetCancelButton().OffScreen(true);
    Facet<GalleryHome>().SetBackOrSettingsButton();
    Facet<GalleryHome>().ShowGalleryTitle();
  });
}

// A tap

void SceneOpening::NotifyGalleryButtonPressed(GalleryButtonHandler& tile) {
  // While scenes are being picked for deletion, a tap turns the tile's mark on or off and opens
  // nothing, so none of the loading state below is touched.
  if (GetUIState() == UIStates::Delete) {
    tile.isMarkedForDelete() ? tile.UnmarkForDelete() : tile.MarkForDelete();
    return DeleteMarksChanged();
  }
  // A tutorial that waits for another control refuses the tap before anything has changed.
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  // The tile must be the control that the tutorial names. Its confirmation runs first, and then
  // the tap goes on as an ordinary one.
  if (dispatch.Tutorial().isTutorialInProgress) {
    if (tile.Name() != dispatch.Tutorial().progressionControl) return;
    if (dispatch.Tutorial().confirm) dispatch.Tutorial().confirm();
  }

  GalleryStatus& status = Facet<GalleryStatus>();
  GalleryHome& home = Facet<GalleryHome>();
  GalleryNavigation& navigation = Facet<GalleryNavigation>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  Script_GalleryNew& grid = home.Grid();
  // Opens a load that each way out of this method has to close. The mashup, picture and link
  // branches call SceneLoadEnded themselves; for a scene, PresentScene or DownloadSceneFailed does
  // it.
  status.SceneLoadStarted();
  home.PutGalleryBackButtonAway();
  frame.SetTitle("");
  dispatch.PlayClick();
  Facet<InputBlock>().Timeout(0);
  // Must come before LoadScene, which replaces the selected user with the scene's creator. Taken
  // later, the gallery would come back under the wrong user.
  navigation.SetGalleryUser(Facet<ScreenUser>().GetSelectedUser());

  // Without a link and not a user's button, the tile stands for content: a scene, or a picture
  // when it has an image address.
  if (tile.buttonLink.empty() && !tile.isUserButton) {
    if (Facet<Mashups>().GetMashupPending() && tile.imageURL.empty()) {
      // The tapped scene lends its animation to the scene that waits for one.
      status.SceneLoadEnded();
      Facet<InputBlock>().Timein();
      return Facet<Mashups>().PickMashupSource(tile);
    }
    // Another scene gets the blend window of a first pose, not the last scene's.
    if (const auto& detente = Facet<PoseScreen>().GetLoopDetente()) detente->ClearCachedBlend();
    // A tile with an image address has no scene to download. The picture starts a new scene
    // instead, so the load ends here and input is released before the studio takes over.
    if (!tile.imageURL.empty()) {
      status.SceneLoadEnded();
      Facet<InputBlock>().Timein();
      Facet<OpenScene>().SetAcquireMode(AcquireMode::search);
      return Facet<NewScene>().CreateNewScene(tile.imageURL, tile.userId);
    }
    // The gallery comes back where it was; one that a link opens has its own place.
    grid.SetGalleryPosition(grid.getGalleryPosition());
    // Kept so that DestroyOpenedTile can remove the tile if its scene is deleted later. The scene
    // id beside it waits for PresentScene, which counts the scene as viewed.
    _lastGalleryButtonPressed = tile;
    _tappedSceneId = tile.sceneId;
    grid.CleanupGallery(&tile);
    LoadScene(tile);
    frame.HideAllTitlesAndGalleries();
    return;
  }

  // Has to come before the gallery state changes below, so that Back finds the gallery that is
  // left. The branch where nothing opens takes the entry off again with PopBackGallery.
  navigation.AddGalleryToBackList();
  // A copy, because the link is still needed for the event and for SetCurrentGallery after the
  // navigation calls, whatever these do to the tiles. The lambda can hold it by reference since it
  // runs within this method.
  const std::string link = tile.buttonLink;
  const auto report = [this, &link] {
    if (Facet<ScreenUser>().HasCloud())
      Facet<ScreenUser>().Cloud<CloudEvents>().EventViewGallery(link);
  };
  status.SceneLoadEnded();
  // A user button carries an id and not a link, so the gallery's name is built here: the id "u7"
  // gives "@u7". It returns early, or SetCurrentGallery at the end would replace that name with
  // the tile's link.
  if (tile.isUserButton) {
    status.SetCurrentGalleryState(GalleryStates::user);
    status.SetCurrentGallery("@" + tile.userId);
    return navigation.GoToUserGallery(tile.userId);
  }
  if (tile.queryItem) Facet<ViewedLists>().CatViewed(tile.queryItem->TileLink);
  // The navigation gets the bare tag and the status keeps the whole link: for "#cats" the search
  // is for "cats", while SetCurrentGallery below stores "#cats". The prefix is what tells the
  // kinds of gallery apart.
  if (IsLink(link, '#')) {
    navigation.GoToSearchTagGallery(link.substr(1), true);
    report();
    if (!Facet<Mashups>().GetMashupPending())
      Facet<TutorialControl>().RunTutorialOnce("addFeatured");
  } else if (IsLink(link, '$')) {
    // The second argument falls back to the list's own name: "$fresh" without a tag text passes
    // "fresh" twice.
    navigation.GoToServerListGallery(link.substr(1),
                                     tile.tagText.empty() ? link.substr(1) : tile.tagText);
    report();
  } else if (IsLink(link, '@')) {
    status.SetCurrentGalleryState(GalleryStates::user);
    navigation.GoToUserGallery(link.substr(1));
    report();
  } else {
    // Nothing opens here, so the gallery stays what it is, for Back and for a reload on a return
    // to the app, which would otherwise search for the address.
    if (link.starts_with("http") && net::IsHttpUrl(link)) {
      // Reached when the text both starts with "http" and passes the URL check; a string such as
      // "httpfoo" must pass the second test too. The page opens outside the app and the gallery
      // stays on screen.
      host::CurrentDesktop().OpenLink(link);
      report();
    } else {
      QV::Report::Error("Unrecognized tile link: " + link);
    }
    status.PopBackGallery();
    Facet<InputBlock>().Timein();
    home.SetBackOrSettingsButton();
    return;
  }
  // Reached by the '#', '$' and '@' links alone. User buttons and links that open no gallery have
  // returned by now.
  status.SetCurrentGallery(link);
}

// Scenes

void SceneOpening::LoadScene(GalleryButtonHandler& tile) {
  GalleryStatus& status = Facet<GalleryStatus>();
  ScreenUser& screen = Facet<ScreenUser>();
  // Leaves before RequestStarted, so there is no request to close. DownloadSceneFailed ends the
  // load that the tap began, and `false` selects the message about the connection.
  if (!screen.HasCloud()) return DownloadSceneFailed(false);
  // Matched by ResultArrived in `finish`. Whatever path is added below must therefore end in one
  // call of `finish`, or the request stays open and input blocked.
  status.RequestStarted();
  Facet<GalleryStats>().SetNewScene(false);
  Facet<InputBlock>().Timeout(0);
  // Saving it again keeps it where it is: in the gallery, or on the device only.
  Facet<NewScene>().SetSavingPublic(tile.isShared);
  // Copies, since the callbacks below run after this method has returned, when the tile may no
  // longer exist.
  const std::string userId = tile.userId, sceneId = tile.sceneId;
  const bool mine = userId == screen.Cloud<CloudSession>().GetUserId();
  // For another creator the selection is emptied until GetUserData answers, so that the previous
  // user's data is not taken for the creator's in the meantime.
  if (mine) {
    screen.SelectSignedInUser();
  } else {
    screen.SelectUser(nullptr);
  }

  const auto finish = [self = engine::Ref(this)] {
    if (!self) return;
    self->Facet<GalleryStatus>().ResultArrived();
    self->Facet<GalleryStats>().UpdateAllStats();
    self->Facet<InputBlock>().Timein();
  };
  // Takes the copy on this computer when the row says that the cloud's is not the newest. A tile
  // without a row, or of another user, goes through the download.
  if (mine && tile.queryItem && !tile.queryItem->ServerNewest) return LoadLocalScene(tile, finish);
  using Results = CloudSceneDownloads::DownloadSceneResults;
  screen.Cloud<CloudSceneDownloads>().DownloadScene(
      userId, sceneId, false,
      [self = engine::Ref(this), userId, finish](Results result, QV::SceneRecord record,
                                                 const Path& path) {
        if (!self) return;
        // Success without a record counts as a failure, because the preview and the scene menu
        // work from the record. It is set before the scene is shown, and `finish` then runs
        // through ShowScene.
        if (result == Results::Success && record) {
          self->Facet<OpenScene>().SetCurrentScene(record);
          return self->ShowScene(path, userId, finish);
        }
        // NotAvailable gives the message that there is no such scene; other failures give the one
        // about the connection. The creator's entry in the following cache goes in both cases.
        self->DownloadSceneFailed(result == Results::NotAvailable);
        self->Facet<ScreenUser>().Cloud<CloudFollowingFeed>().RemoveFromQueryFollowingLatestCache(
            userId);
        finish();
      });
  if (!mine) {
    // Runs beside the download, and either may answer first. That is why the stats are updated
    // here as well as in `finish`. Without a record the selection simply stays empty.
    screen.Cloud<CloudUsers>().GetUserData(userId, [self = engine::Ref(this)](auto record) {
      if (!self || !record) return;
      self->Facet<ScreenUser>().SelectUser(record);
      self->Facet<GalleryStats>().UpdateAllStats();
    });
  }
}

// Works in steps that each need the one before: the image id from the scene file, the image
// itself, the cloud row if the scene is shared, and then the preview. Each exit calls `finish` to
// close the request that LoadScene opened.
void SceneOpening::LoadLocalScene(GalleryButtonHandler& tile, Action finish) {
  ScreenUser& screen = Facet<ScreenUser>();
  CloudSceneFiles& files = screen.Cloud<CloudSceneFiles>();
  const Path path = files.GetLocalScenePath(tile.userId, tile.sceneId);
  const std::optional<std::string> imageId = HeadScene::LoadImageId(path);
  // A file that is missing or yields no image id stops here, since there is no photo to ask for.
  if (!imageId) {
    DownloadSceneFailed(false);
    return finish();
  }
  // Does not test `self`, because both callers have just done so. A null record is allowed and
  // stands for a scene that the cloud does not hold; its record is made once the scene has loaded.
  const auto show = [self = engine::Ref(this), path, userId = tile.userId](QV::SceneRecord record,
                                                                           Action finish) {
    if (record) record->cachedShareState = true;
    self->Facet<OpenScene>().SetCurrentScene(record);
    self->ShowScene(path, userId, [self, record, finish] {
      if (!self) return;
      OpenScene& open = self->Facet<OpenScene>();
      // The head scene is tested because ShowScene calls this after a failed load too, and then
      // there may be no scene to make a record from.
      if (!record && open.GetCurrentHeadScene()) {
        // Only here: its record is made from the scene itself.
        QV::SceneRecord own =
            self->Facet<ScreenUser>().Cloud<CloudPublishing>().CreatePlayerVXScene(
                *open.GetCurrentHeadScene());
        own->cachedShareState = false;
        open.SetCurrentScene(own);
      }
      finish();
    });
  };
  // The photo is fetched before the scene is loaded. Without it nothing is shown, and the user
  // gets the message about the connection.
  files.DownloadSceneImage(
      *imageId, false,
      [self = engine::Ref(this), show, finish, shared = tile.isShared, userId = tile.userId,
       sceneId = tile.sceneId](const std::optional<Path>& photo) {
        if (!self) return;
        if (!photo) {
          self->DownloadSceneFailed(false);
          return finish();
        }
        // A scene that is not shared skips the question to the cloud and is shown without a record
        // straight away.
        if (!shared) return show(nullptr, finish);
        self->Facet<ScreenUser>().Cloud<CloudSceneDownloads>().GetSceneData(
            userId, sceneId, [self, show, finish](const QV::SceneRecord& record) {
              if (!self) return;
              // Without its cloud row it is as good as private.
              show(record, finish);
            });
      });
}

void SceneOpening::LoadScene(const std::string& sceneId, const std::string& userId) {
  ScreenUser& screen = Facet<ScreenUser>();
  // Leaves before anything has changed, so without a cloud a link has no effect on the gallery.
  if (!screen.HasCloud()) return;
  Facet<GalleryStatus>().SceneLoadStarted();
  Facet<GalleryStats>().SetNewScene(false);
  Facet<InputBlock>().Timeout(0);
  Facet<GalleryHome>().Grid().CleanupGallery();
  // No tile led here. Clearing both keeps a tile tapped earlier from being destroyed with this
  // scene, or its scene from being counted as viewed.
  _lastGalleryButtonPressed = nullptr;
  _tappedSceneId.clear();
  // Whose gallery showed comes back with it; the creator is known once the record arrives.
  Facet<GalleryNavigation>().SetGalleryUser(screen.GetSelectedUser());
  const bool mine = userId == screen.Cloud<CloudSession>().GetUserId();
  if (mine) {
    screen.SelectSignedInUser();
  } else {
    screen.SelectUser(nullptr);
  }
  using Results = CloudSceneDownloads::DownloadSceneResults;
  screen.Cloud<CloudSceneDownloads>().DownloadScene(
      userId, sceneId, false,
      [self = engine::Ref(this), userId](Results result, QV::SceneRecord record, const Path& path) {
        if (!self) return;
        self->Facet<InputBlock>().Timein();
        self->Facet<GalleryStatus>().ResultArrived();
        if (result != Results::Success || !record) return self->DownloadSceneFailed(true);
        self->Facet<OpenScene>().SetCurrentScene(record);
        self->ShowScene(path, userId);
      });
}

// Replaces the open scene with the one in the file. A scene that applies quickly is presented
// within the call, so `then` runs before this returns; a slow one is presented from a callback.
// Callers must cope with both, and must have set the current record beforehand.
void SceneOpening::ShowScene(const Path& path, const std::string& ownerId, Action then) {
  OpenScene& open = Facet<OpenScene>();
  // The old scene goes before the new file is read, so after a failed load neither of them is
  // left.
  if (open.GetCurrentHeadScene()) open.GetCurrentHeadScene()->Owner().Destroy();
  auto& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  // The instance exists before the file is read, so a failed load has to destroy it again.
  if (!scene.Load(path, false, false, false)) {
    scene.Owner().Destroy();
    // The file came, and cannot be shown: no connection would change that.
    DownloadSceneFailed(true);
    if (then) then();
    return;
  }
  if (!scene.WillApplyBeSlow()) {
    PresentScene(scene, ownerId);
    if (then) then();
    return;
  }
  // The fit takes a while, so the wait dialog is drawn before it; the preview takes it away.
  Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
  HeadScene::CleanupAsync(
      [self = engine::Ref(this), shown = engine::Ref(&scene), ownerId, then = std::move(then)] {
        if (!self) return;
        if (shown) {
          self->PresentScene(*shown, ownerId);
        } else {
          // The screens left it meanwhile.
          self->Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
        }
        if (then) then();
      });
}

// Quick and slow scenes both end here, which makes it the one place where a load ends well and the
// tapped tile counts as viewed. The tapped id is emptied as it is used, so a scene opened later is
// not credited to that tile.
void SceneOpening::PresentScene(HeadScene& scene, const std::string& ownerId) {
  scene.Apply();
  Facet<NewScene>().SetHeadSceneOwner(ownerId);
  const IVec2 screen = engine::Screen::Size();
  scene.SetupCameras(screen.x, screen.y, false);
  OpenScene& open = Facet<OpenScene>();
  open.SetHeadSceneInstance(scene);
  Facet<StudioCaptions>().InitializeText(false);
  Facet<StudioCaptions>().ShowAllMemeTexts();
  open.Clock().InitializeForNewScene(scene);
  open.Playback().SetScene(scene, true);
  open.Clock().previewing = true;

  Facet<GalleryStatus>().SceneLoadEnded();
  // The tapped tile's scene has been seen once it shows, and not before: one that cannot be had
  // stays new.
  if (!_tappedSceneId.empty()) Facet<ViewedLists>().SceneViewed(std::exchange(_tappedSceneId, {}));
  // Its creator's name shows under the bar, whose title is the preview's, as for any scene.
  Facet<StudioFlow>().PreviewScene(false);
}

// Ends the load at once, but goes back to the galleries when the dialog is answered. Until then
// DownloadFailed() does not yet report this failure. It does not call ResultArrived; a caller with
// an open request does that itself.
void SceneOpening::DownloadSceneFailed(bool sceneNotFound) {
  _tappedSceneId.clear();
  Facet<InputBlock>().Timein();
  Facet<GalleryStatus>().SceneLoadEnded();
  Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
      sceneNotFound ? "DialogNoScene" : "couldnotconnect", "Ok", [self = engine::Ref(this)](bool) {
        if (!self) return;
        self->_downloadFailed = true;
        // From the home screen no mashup goes on: the scene that it waited for is not there.
        if (self->GetUIState() == UIStates::Home) self->Facet<Mashups>().SetMashupPending(false);
        self->Facet<GalleryNavigation>().ReturnToGalleries(true);
      });
}

// Deleting

void SceneOpening::DestroyOpenedTile() {
  // Null when the scene came by its ids or the tile has gone already. Clearing the reference makes
  // a second call harmless.
  if (_lastGalleryButtonPressed) _lastGalleryButtonPressed->Owner().Destroy();
  _lastGalleryButtonPressed = nullptr;
}

// Brings the Cancel button on while there are marks. Taking the last mark away does not remove it;
// it leaves when the mode ends, through Cancel, DoDelete or DoCopy.
void SceneOpening::DeleteMarksChanged() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  if (Facet<GalleryHome>().Grid().GetAnyButtonsMarkedForDelete()) {
    frame.GetCancelButton().OnScreen(ButtonMoveRate);
  }
}

// Private scenes are deleted at once, shared ones after the cloud has answered. With A private, B
// and C shared, and C refused by the cloud, the files of A and B go, C's stay, and the message
// about a failure appears.
void SceneOpening::DoDelete() {
  Script_GalleryNew& grid = Facet<GalleryHome>().Grid();
  std::vector<std::string> local, shared;
  for (const auto& tile : grid.MarkedForDelete(false)) {
    (tile->isShared ? shared : local).push_back(tile->sceneId);
  }
  // The ids have been copied by now, so nothing below depends on the marks or the tiles.
  grid.ClearDeleteMarks();
  for (const std::string& sceneId : local) HeadScene::DeleteLocalSceneAndThumb(sceneId);

  const auto done = [self = engine::Ref(this), shared](const std::vector<std::string>& failed) {
    if (!self) return;
    // A scene that may still be public keeps its files, so that it can be deleted again.
    for (const std::string& sceneId : shared) {
      if (std::ranges::find(failed, sceneId) == failed.end())
        HeadScene::DeleteLocalSceneAndThumb(sceneId);
    }
    // Comes after the scenes' files are gone, as an image is still referenced while a scene that
    // uses it exists.
    HeadScene::DeleteUnreferencedImages();
    self->Facet<InputBlock>().Timein();
    self->Facet<GalleryHome>().Grid().SetDeleteMode(false);
    self->Facet<ScreenFrame>().SetUIState(UIStates::Home);
    self->Facet<ScreenFrame>().GetCancelButton().OffScreen(true);
    self->Facet<GalleryHome>().ShowGalleryTitle();
    if (!failed.empty()) self->Facet<ScreenDialogs>().PopMessage("deleteFailed");
    self->Facet<GalleryFeeds>().GetQueryList("quors", true);
  };
  Facet<InputBlock>().Timeout(0);
  // `done` expects the list of failures. With nothing shared the list is empty and the call ends
  // as a success; without a cloud all shared scenes count as failed, so their files stay and the
  // message shows.
  if (shared.empty() || !Facet<ScreenUser>().HasCloud()) return done(shared);
  Facet<ScreenUser>().Cloud<CloudSceneDeletion>().DeleteScenes(shared, done);
}

void SceneOpening::DoCopy() {
  Script_GalleryNew& grid = Facet<GalleryHome>().Grid();
  auto rows = std::make_shared<QV::SceneRows>();
  // `true` limits this to marked tiles on screen, where DoDelete takes the marked ones with
  // `false`. Tiles without a row are passed over, as the row is what gets cloned.
  for (const auto& tile : grid.MarkedForDelete(true)) {
    if (tile->queryItem) rows->push_back(tile->queryItem);
  }
  grid.ClearDeleteMarks();
  const auto done = [self = engine::Ref(this)] {
    if (!self) return;
    self->Facet<InputBlock>().Timein();
    self->Facet<GalleryHome>().Grid().SetDeleteMode(false);
    self->Facet<ScreenFrame>().SetUIState(UIStates::Home);
    self->Facet<ScreenFrame>().GetCancelButton().OffScreen(true);
    self->Facet<GalleryHome>().ShowGalleryTitle();
    self->Facet<GalleryFeeds>().GetQueryList("quors", true);
  };
  Facet<InputBlock>().Timeout(0);
  // With no rows or no cloud the mode still ends and the list is loaded again, without a message.
  if (rows->empty() || !Facet<ScreenUser>().HasCloud()) return done();
  Facet<ScreenUser>().Cloud<CloudCloning>().CloneScenes(*rows, done);
}
