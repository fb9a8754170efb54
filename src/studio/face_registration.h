// Registration: the screen on which the user corrects the landmarks that fit the current head to
// its face. Every user-editable landmark gets a handle on the photo. A drag moves the selected
// handle (point mode) or the whole feature it belongs to (brush mode); the generated landmarks and
// the head follow at once, without a new pose or lighting. Apply refits the head on the edited
// landmarks; Cancel returns to the scene as registration found it (undo slot 1).
//
// Landmarks are 0 to 1 over the photo, y up; a handle sits at its landmark's place in UI space,
// pixels from the screen's centre, and is moved back through the scene camera. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "app/controller/screen_facet.h"
#include "app/kit/node.h"
#include "app/kit/shelf.h"
#include "app/kit/theme.h"
#include "head/character.h"
#include "platform/render/drawable.h"
#include "platform/render/material.h"
#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// A ring of the help panel's diagram of the face. While it is enabled it pulses: it grows at once
/// and eases back towards its own size, again and again. Only the selected landmark's ring pulses.
class Script_STASMHandle : public engine::Component {
 public:
  static constexpr float PulseScale = 5;
  static constexpr float PulseRestartScale = 1.05f;
  static constexpr float PulseRate = 5;

  int index = 0;  ///< The landmark that the ring stands for.

 protected:
  void Update() override;
};

/// Moves a panel by dragging it, and switches it between two sizes by tapping it. Its listeners
/// are on its own object.
class Script_RepositionHeadTemplate : public engine::Component {
 public:
  engine::Ref<ui::RectTransform> template_;  ///< What a drag moves.

  /// Told of a tap, with the size for the panel's scale.
  std::function<void(float size)> onResize;
  /// While it answers true, drags move nothing.
  std::function<bool()> isBlocked;

 protected:
  void Start() override;

 private:
  bool _bigScale = true;
  bool _wasDragging = false;
};

class FaceRegistration : public virtual ScreenFacet {
 public:
  static constexpr int LandmarkCount = Character::LandmarkCount;
  /// Pixels a canvas unit are multiplied by these. A press selects the nearest handle within the
  /// reach; a drag with no selection takes one within the reach and the test size.
  static constexpr float HandleReach = 60;
  static constexpr float HandleLimit = 250;
  static constexpr float PointDragTestSize = 350;
  /// The drag threshold while handles are dragged, and after.
  static constexpr int HandleDragThreshold = 2;
  /// Canvas units of the help panel's diagram, before its scale.
  static constexpr float HelpSize = 500;
  static constexpr float HelpSmallSize = 750;
  /// A handle's colour, and that of the selected one and of its feature in brush mode.
  static constexpr Color buttonActiveColor = Theme::Ink;
  static constexpr Color buttonHighlightColor = Theme::Accent;
  // Of the mask, which nothing paints
  static constexpr int BrushRadius = 50;
  static constexpr float RGBThesholdMagForMask = 0.2f;

  /// Opens registration on the current head. From the face tools, the tapped face's head becomes
  /// current first, and the apply button waits for a change; from a head placed by hand, it shows
  /// at once.
  void GoRegistration(bool fromFaceButton);

  // Touches on the photo, as the studio image passes them on

  /// A press: selects the nearest handle in reach, and keeps the selection when none is.
  void ClickScreen(const ui::PointerEvent& event);
  /// Moves the selected handle by the finger's movement; with none selected, first takes the one
  /// nearest to `pointer` (pixels from the screen's centre).
  void DoStasmPointDrag(float testSize, const ui::PointerEvent& event, Vec2 pointer);
  /// Moves every handle of the group; -1 moves nothing.
  void DoGroupStasmDrag(int group, Vec3 delta);
  /// Either of the above, as the mode says, and then the head follows.
  void DragRegistration(const ui::PointerEvent& event);
  /// A short tap that selected nothing new.
  void ClearSTASMHandleIndex();
  /// The last press selected another handle than the one selected before it.
  bool PressSelectedAnotherHandle() const { return stasmHandleProximityClicked; }

  void ToggleRegistrationMode();
  void SetSTASMHandleColors();
  /// Back to the landmarks as registration found them.
  void ResetRegistration();
  /// Places every shown handle on its landmark, after the photo's framing changed.
  void PlaceSTASMHandles();

  // Leaving

  /// Refits the head on its landmarks, with pose and lighting.
  void UpdateSTASMpoints();
  /// Shows the scene as before registration.
  void EndRegistration();
  /// What Apply does one frame after it was pressed, in registration and in any other state
  /// without an apply of its own: refits the head, keeps the scene in undo slot 1 and returns to
  /// the editing screen.
  void ApplyRegistrationStep();

  // The help panel

  void RegistrationHelpOn();
  void RegistrationHelpOff();
  /// Scales the panel so that `size` canvas units of it take its share of the screen's width.
  void SetRegistrationHelpScale(float size);

  // Masking. No screen opens it: these only keep their values.

  void GoMask() {}
  void EndMask();
  void SwapRendererMaterials(render::MeshRenderer& renderer,
                             std::span<const render::MaterialPtr> materials);
  void SetMaskAddMode() { _maskValue = 0; }
  void SetMaskSubtractMode() { _maskValue = 1; }
  void ToggleSmartBrushMode() { _smartBrushMode = !_smartBrushMode; }
  /// Makes every pixel of the photo opaque again.
  void ClearMask();
  /// The open scene's photo; null without a scene.
  render::TexturePtr GetBGTexture() const;
  /// Column and row of an element of a grid that is stored row after row. Throws
  /// std::invalid_argument for a grid without columns.
  static IVec2 GetXYCoordFromArray(int xSize, int element);

  /// The seven features that brush mode moves as one; together they hold every user-editable
  /// landmark once.
  static std::vector<std::vector<int>> BuildRegistrationGroups();
  /// The first group that holds the landmark, or -1.
  int GroupOf(int landmark) const;

 protected:
  void Build();
  void Initialize();

 private:
  void BuildHandles();
  void BuildToolBar();
  void BuildHelpPanel();
  kit::Node HelpDiagram();

  void ShowRegistrationBars(bool fromFaceButton);
  void ShowHandles();
  /// The registration materials, on the head fitted to its landmarks, and no shroud.
  void PutOnRegistrationLook(Character& head);
  /// Whether registration is open on a head that is still there.
  bool HasHead() const;
  /// The head that leaving refits: the current one, else the one registration opened on.
  Character* CurrentHead() const;
  Vec3 LandmarkToUI(Vec2 landmark) const;
  Vec2 UIToLandmark(Vec3 ui) const;
  void PlaceHandle(int landmark, Vec2 at);
  /// Takes the landmark from where its handle is now.
  void FollowHandle(int landmark);
  /// The generated landmarks follow the edited ones, and the head follows them all.
  void FollowEditedLandmarks();
  void ShowNormalLook(int landmark);
  void ShowSelectedLook(int landmark);
  /// The editable landmark whose handle lies nearest to `pointer`, within both distances.
  int NearestHandle(Vec2 pointer, float reach, float limit) const;
  void ShowModeButton();
  /// Puts the head's own materials back on, and forgets them.
  void RestoreHeadMaterials();

  std::span<Vec2> _currentCharSTASMLandmarks;  ///< The head's own, while registration is open.
  FaceLandmarks _initialCharSTASMLandmarks{};  ///< As registration found them.
  int _currentSTASMhandle = -1;
  int _currentSTASMgroup = -1;
  bool stasmHandleProximityClicked = false;  ///< The last press selected another handle.
  bool _registrationBrushMode = false;
  std::vector<std::vector<int>> registrationGroups;

  engine::Ref<Character> _registeredChar;  ///< The head that registration is open on.
  engine::Ref<render::MeshRenderer> _currentCharMeshRenderer;
  engine::Ref<engine::Object> _currentCharShroud;
  std::vector<render::MaterialPtr> _currentCharMeshRendererMats;  ///< Its own, while replaced.
  std::array<render::MaterialPtr, 2> _currentCharMeshRendererRegistrationMats;

  engine::Ref<engine::Object> STASMcontrolNode;
  std::vector<engine::Ref<ui::Image>> _stasmUiHandles;  ///< "StasmHandle" + index.
  std::vector<engine::Ref<ui::Image>> _stasmHandles;    ///< The diagram's rings.
  std::vector<engine::Ref<Script_STASMHandle>> _stasmHandleScripts;
  engine::Ref<ui::RectTransform> registrationHelp;
  engine::Ref<Script_Shelf> RegistrationToolBar, MaskToolBar;

  // Of the mask
  float _maskValue = 0;
  bool _smartBrushMode = true;

  engine::Ref<ui::Image> _modeIcon;
  engine::Ref<ui::Text> _modeLabel;
  bool _registrationOpen = false;
};
