#pragma once

#include "accounts/account_linking.h"
#include "accounts/engagement_prompts.h"
#include "accounts/settings_screen.h"
#include "animation/capture/performance_mode.h"
#include "animation/capture/performance_recording.h"
#include "animation/pose/emoji_bar.h"
#include "animation/pose/pose_camera.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/app_focus.h"
#include "app/controller/back_key.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/debug_tools.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/idle_watch.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/controller/website.h"
#include "gallery/deep_links.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_home.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_search.h"
#include "gallery/gallery_stats.h"
#include "gallery/like_and_follow.h"
#include "gallery/name_lists.h"
#include "gallery/scene_opening.h"
#include "gallery/scene_reports.h"
#include "gallery/viewed_lists.h"
#include "scene/sharing/avatar_crop.h"
#include "scene/sharing/exporting.h"
#include "scene/sharing/saving_and_posting.h"
#include "scene/sharing/sharing.h"
#include "studio/apply_and_cancel.h"
#include "studio/face_registration.h"
#include "studio/head_placement.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/photo_import.h"
#include "studio/studio_camera.h"
#include "studio/studio_captions.h"
#include "studio/studio_faces.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_spaces.h"
#include "studio/studio_undo.h"
#include "tutorials/help_videos.h"
#include "tutorials/tutorial_control.h"

class VelvaneAws;

// clang-format off
/// In the order in which they are built and initialised. docs/screens.md has the plan.
using ScreenFacets = ScreenSum<
    // What every screen builds on
    FrameLoop, ScreenFrame, InputBlock, OpenScene, ScreenDialogs, ScreenUser, GalleryStatus,
    ButtonDispatch, IdleWatch, BackKey, AppFocus, DeepLinks, WebsiteLinks,

    // The galleries, and the viewing of a scene
    ViewedLists, GalleryStats, GalleryHome, GalleryNavigation, SceneOpening, GalleryFeeds,

    // The studio
    StudioSpaces, StudioFlow, StudioUndo, NewScene, PhotoImport, StudioCamera, StudioFraming,
    ApplyAndCancel, Mashups, StudioFaces, HeadPlacement, FaceRegistration, StudioCaptions,

    // Puppeteering
    PoseScreen, EmojiBar, PoseCamera,

    // Saving and sharing
    Exporting, Sharing, SavingAndPosting, AvatarCrop,

    // Likes, follows, reports, the account and the settings
    LikeAndFollow, SceneReports, GallerySearch, NameLists, SettingsScreen, AccountLinking,
    EngagementPrompts,

    // Performances
    PerformanceMode, PerformanceRecording,

    // Tutorials and help
    TutorialControl, HelpVideos,

    DebugTools>;
// clang-format on

/// The screen controller of the main scene.
class Script_InputManager final : public ScreenFacets {
 public:
  /// Null until the main scene has been built, and the second until it has started.
  static Script_InputManager* GetInputManager() { return FindScreen<Script_InputManager>(); }
  static Script_InputManager* GetInputManagerForVXM();

  /// A new one on an object of its own, with everything that it controls. For a scene's function.
  static Script_InputManager& Create();

  // The scene asks the open scene for these, and the captions do them.
  void ShowTextForRendering(bool isThumb) override {
    StudioCaptions::ShowTextForRendering(isThumb);
  }
  void ShowTextForUI() override { StudioCaptions::ShowTextForUI(); }
  void UpdateText() override { StudioCaptions::UpdateText(); }
  void Update3DTextForRendering() override { StudioCaptions::Update3DTextForRendering(); }

  /// The root calls it once, when the user is signed in. Until then the screen is covered and takes
  /// no input. `aws` may be null, and whatever needs it is then left out.
  void Initialize(VelvaneAws* aws);

 protected:
  void Start() override { _hasStarted = true; }

 private:
  bool _hasStarted = false;
};
