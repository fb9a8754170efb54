#include "studio/studio_flow.h"

#include "app/controller/gallery_status.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_navigation.h"
#include "studio/new_scene.h"

void StudioFlow::PreviewScene(bool resetTimer) {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  UIState = UIStates::PresentHeads;
  open.imageEditMode = false;
  Facet<GalleryStatus>()._gotResult = true;
  if (resetTimer) open.loopTimer->time = 0;
  open.loopTimer->previewing = true;
  frame.GetMainCamera().clear = render::Clear::Depth;
  frame.ShelvesOff();
  frame.HideAllTitlesAndGalleries();
  frame.ShowTopBar();
  frame.backButton->OnScreen(ButtonMoveRate);
  frame.SetTitle(" ");
  // TODO(#11): the edit, remix and share bars of the preview.
}

void StudioFlow::LeaveStudio() {
  NewScene& add = Facet<NewScene>();
  // TODO(#13): a new scene that was never saved asks first.
  add.CheckForHeadSceneDelete();
  add.CleanupImagesIfNeeded(true);
  add.DeallocatePhoto();
  BackToHome();
}

void StudioFlow::BackToHome() {
  UIState = UIStates::Home;
  Facet<NewScene>().blackoutObject->SetActive(false);
  Facet<GalleryNavigation>().ReturnToGalleries(true);
  Facet<GalleryFeeds>().SetFeaturedGallery();
  Facet<NewScene>().newButton->OnScreen(ButtonMoveRate);
}
