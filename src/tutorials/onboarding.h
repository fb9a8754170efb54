// The clips that a new user sees before the first login: a page for each, with one button that
// leads on. The scene lies over the login screen, and unloads itself after the last page.
#pragma once

#include <vector>

#include "app/kit/panel_mover.h"
#include "platform/media/playback/video_player.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

inline constexpr char OnboardingSceneName[] = "VideoIntro";
/// The preference that is 1 once the user has passed the last page.
inline constexpr char OnboardingDoneKey[] = "OnboardVids";

void BuildOnboardingScene();

/// Plays the clips by their numbers, starting with the first.
class VideoPlayback : public engine::Component {
 public:
  explicit VideoPlayback(media::VideoPlayer& player) : _vp(player) {}

  std::vector<Path> videos;

  void SetPlayback(int vidNum);
  /// Whether that clip is playing.
  bool CheckPlayback(int vidNum) const;

 protected:
  void Start() override { SetPlayback(0); }

 private:
  bool Has(int vidNum) const { return vidNum >= 0 && vidNum < std::ssize(videos); }

  engine::Ref<media::VideoPlayer> _vp;
};

/// On an image that covers the screen. It goes black, changes the page, and clears once the new
/// clip plays, or after a while without it.
class VideoFader : public engine::Component {
 public:
  explicit VideoFader(VideoPlayback& playback) : _vp(playback) {}

  float attackTime = 0.5f;  ///< Seconds of each fade.

  void DoFade(int vidNumber, Script_UIPanelMover& onPanel, Script_UIPanelMover& offPanel);

 protected:
  void Update() override;

 private:
  void Darken();
  void Clear();
  void Cover(float amount);

  engine::Ref<VideoPlayback> _vp;
  engine::Ref<Script_UIPanelMover> _onPanel, _offPanel;
  int _vidNumber = 0;
  bool _isFadingIn = false;
  float _currentTime = 0.7f;  // The first clip comes out of a longer black.
  float _secondsWaited = 0;
};

/// The button of one page. It acts at the press, and only once.
class Script_VideoButtonBase : public engine::Component {
 public:
  int vidNumber = 0;
  engine::Ref<Script_UIPanelMover> thisPanel, nextPanel;
  engine::Ref<VideoFader> fadeBlack;
  engine::Ref<ui::Text> nextText;

  void OnClickDown();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool _wasClicked = false;
};
