#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/controller/screen_facet.h"
#include "app/kit/node.h"
#include "app/kit/shelf.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// The sheets of the main scene, from back to front. Each covers the screen.
enum class ScreenLayer {
  Stage,         ///< The open scene, and what lies on its photo.
  Home,          ///< The shelf of the galleries.
  GalleryCover,  ///< Dims them.
  Bars,          ///< The title, the tool bars and their buttons.
  Panels,        ///< What slides over a whole screen: settings, sharing, help.
  Tutorial,
  Waiting,  ///< The wait dialog, and an export's progress.
  Dialogs,
  Busy,
  Toast,
  Blockers,
};
BOOST_DESCRIBE_ENUM(ScreenLayer, Stage, Home, GalleryCover, Bars, Panels, Tutorial, Waiting,
                    Dialogs, Busy, Toast, Blockers)

/// What all screens are built into: the camera and the canvas with its layers, the top bar with the
/// title, and the shelves. A screen opens by calling ShelvesOff and sliding on the shelves it
/// needs.
class ScreenFrame : public virtual ScreenFacet {
 public:
  // Building

  engine::Object& Layer(ScreenLayer layer) const { return *_layers.at(layer); }
  /// Makes the node, which is placed as on screen, a shelf among the bars that ShelvesOff hides.
  Script_Shelf& AddShelf(kit::Node node, Vec2 offscreenDir);
  /// The same for a button in the top bar. `side` is ui::Align::Left or Right, and `slot` counts
  /// from that edge.
  Script_Shelf& AddTopBarButton(kit::Node button, Vec2 side, int slot = 0);

  /// For what else must go with ShelvesOff, with HideAllTitlesAndGalleries and with SetInitialUI.
  engine::Signal<> onShelvesOff, onHideGalleries, onInitialUI;

  // What the screens share

  /// A feature says so as it opens its screen. Every facet reads it through GetUIState.
  void SetUIState(UIStates state);
  /// Changes whenever the user moves to another screen, or the galleries are put away for a
  /// scene: an answer asked for on one visit has no business on the screen of the next. Marking
  /// scenes for deletion stays on the galleries.
  int GetScreenVisit() const { return _screenVisit; }

  Script_Shelf& GetHomeShelf() const { return *_homeShelf; }
  Script_Shelf& GetTopBarBackground() const { return *topBarBackground; }
  Script_Shelf& GetStudioTitle() const { return *studioTitle; }
  Script_Shelf& GetBackButton() const { return *backButton; }
  Script_Shelf& GetCancelButton() const { return *cancelButton; }
  Script_Shelf& GetApplyButton() const { return *applyButton; }
  /// What the title says.
  const ui::Text& GetStudioTitleText() const { return *StudioTitleText; }

  /// Hides every shelf at once.
  void ShelvesOff();
  void ShowTopBar() { topBarBackground->OnScreen(3 * ButtonMoveRate); }
  /// Slides the home screen away.
  void HideAllTitlesAndGalleries();
  /// Ahead of the first gallery.
  void SetInitialUI();

  /// Slides on the text of this localisation key. "" hides the title, and " " shows a blank one.
  void SetTitle(std::string_view key);
  /// Only changes what the title says.
  void SetStudioTitleText(std::string text) { StudioTitleText->text = std::move(text); }

  // The canvas and its camera

  ui::Canvas& GetCanvas() const { return *_canvas; }
  /// In canvas units.
  Vec2 GetCanvasWidthHeight() const { return _canvas->Transform().Size(); }
  /// It fills the screen with the theme's ground, until a scene has it clear nothing.
  render::Camera& GetMainCamera() const { return *_canvas->camera; }

  /// Pixels a canvas unit; 1 without a main scene.
  static float GetMainCanvasScale();
  /// 1 on a screen 625 points high, and more on a taller one.
  static float DeviceScaleTweak();
  /// For code that needs the sizes of new texts before the frame's layout.
  static void RebuildUIForLayout(ui::RectTransform& rect);

  static Vec3 ConvertTouchCoordToWorldSpace(Vec3 pixel);
  static Vec3 ConvertWorldSpaceToTouchCoord(Vec3 world);

 protected:
  void Build();
  void Initialize();

 private:
  friend ScreenFacet;

  void BuildCanvas();
  void BuildTopBar();

  UIStates UIState = UIStates::Home;
  int _screenVisit = 0;

  engine::Ref<Script_Shelf> _homeShelf;
  engine::Ref<Script_Shelf> topBarBackground, studioTitle;
  engine::Ref<Script_Shelf> backButton, cancelButton, applyButton;
  engine::Ref<ui::Image> cancelImage, applyImage;
  engine::Ref<ui::Text> StudioTitleText;

  engine::Ref<ui::Canvas> _canvas;
  std::map<ScreenLayer, engine::Ref<engine::Object>> _layers;
  std::vector<engine::Ref<Script_Shelf>> _shelves;
};
