#pragma once

#include "app/controller/screen_facet.h"
#include "app/kit/node.h"
#include "app/kit/panel_mover.h"
#include "app/kit/shelf.h"
#include "platform/media/playback/video_player.h"

/// The help that the button "VidHelp" opens: a panel with the topics of the current screen. A topic
/// leads to a web page, or to a clip that covers the screen.
class HelpVideos : public virtual ScreenFacet {
 public:
  void OpenVidHelp();
  void CloseVidHelp();

  /// `clip` is in the asset folder. It goes when it ends or fails, by its button, or with Escape.
  void PlayFullScreenVideo(const Path& clip);

  /// How long the user spends on a video. A new view replaces one that was not reported.
  void StartVideoViewEvent(std::string name);
  void ReportVideoViewEvent();

  /// The button that plays the screen's help video slides on, or the one that stops it.
  void SlideHelpButtonOn() { vidHelpButton->OnScreen(ButtonMoveRate); }
  void SlideHelpCancelButtonOn() { vidHelpButtonCancel->OnScreen(ButtonMoveRate); }

 protected:
  void Build();

 private:
  struct View {
    std::string name;
    float startTime;
  };

  void BuildPanel();
  void BuildViewer();
  kit::Nodes Topics();

  void ShowPage(std::string viewName, const std::string& address);
  void ShowAnimationHelp();
  void ClosedWebView();

  engine::Ref<Script_UIPanelMover> _vidHelpDialog;
  engine::Ref<engine::Object> _vidTutButtonAnimate1, _vidTutButtonRegister1, _vidTutButtonAddFace1,
      _vidTutButtonText1, _vidTutButtonMashup1;

  engine::Ref<engine::Object> _viewer;
  engine::Ref<media::VideoPlayer> _vp;
  std::optional<View> _videoView;

  /// The help button of the top bar: beside the apply or save button, and beside the cancel
  /// button where the right side is full.
  engine::Ref<Script_Shelf> vidHelpButton, vidHelpButtonCancel;
};
