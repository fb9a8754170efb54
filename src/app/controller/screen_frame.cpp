/*
 * Builds the camera, the canvas with its layers and the top bar, and moves the shelves that lie on
 * them. Every shelf made through AddShelf joins one list, which ShelvesOff hides in one go before
 * it signals the other facets. SetUIState and HideAllTitlesAndGalleries also raise the visit
 * count, by which a late answer can tell that its screen has gone. The canvas must come first,
 * because shelves are placed in its layers.
 */
#include "app/controller/screen_frame.h"

#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "core/device_screen_scale.h"
#include "core/localizer.h"
#include "platform/engine/screen.h"

using namespace kit;
namespace Align = ui::Align;

namespace {

constexpr Vec2 Upwards{0, 1};
/// In pixels, between the edge of the screen and a home screen that has slid away.
constexpr float HomeShelfGap = 10;

// Half of the height that a button leaves free, which centres it in the bar.
constexpr float TopBarButtonInset = (Theme::BarHeight - Theme::TouchTarget) / 2;
/// The title keeps clear of two buttons on either side.
constexpr float TitleInset = TopBarButtonInset + 2 * Theme::TouchTarget;

}  // namespace

// Building

void ScreenFrame::Build() {
  BuildCanvas();
  // This shelf does not go through AddShelf, so ShelvesOff leaves it alone;
  // HideAllTitlesAndGalleries moves it instead.
  Box("Home").Stretch().With<Script_Shelf>().Bind(_homeShelf).In(Layer(ScreenLayer::Home));
  BuildTopBar();
}

void ScreenFrame::BuildCanvas() {
  render::Camera& camera = ui::CreateCamera("Main Camera");
  camera.clear = render::Clear::ColorAndDepth;
  camera.background = Theme::Ground;
  _canvas = ui::Canvas::Create("Canvas", &camera);
  QV::DeviceScreenScale::CalcCanvasScaleFactor(*_canvas);

  // Counts on enumerators that run without gaps from Stage to Blockers. A layer added after
  // Blockers would not be made, and Layer would throw for it.
  for (int i = 0; i <= static_cast<int>(ScreenLayer::Blockers); ++i) {
    const auto layer = static_cast<ScreenLayer>(i);
    Box(fmt::format("{}Layer", QV::EnumName(layer)))
        .Stretch()
        .In(_canvas->Owner())
        .Bind(_layers[layer]);
  }
}

void ScreenFrame::BuildTopBar() {
  const Node bar = Box("TopBarBackground", {Divider().Dock(Align::Bottom)});
  topBarBackground =
      AddShelf(bar.Background(Theme::Ground).Height(Theme::BarHeight).Dock(Align::Top), Upwards);

  const Node title = Label("StudioTitleText", "", Theme::Title).Align(Align::Center).FitOneLine();
  title.Stretch(ui::Insets::Symmetric(TitleInset, 0)).Bind(StudioTitleText);
  studioTitle =
      AddShelf(Box("StudioTitle", {title}).Height(Theme::BarHeight).Dock(Align::Top), Upwards);

  const Node cancel = IconButton("CancelButton", "close").Bind(cancelImage);
  const Node apply = RoundButton("ApplyButton", "check", ButtonStyle::Primary);
  apply.Find<ui::Image>().padding = ui::Insets::All(Theme::Tight);
  // Refers to the icon inside the button, whereas cancelImage is bound on the button's own node.
  applyImage = apply.Object().FindDescendant("Icon")->Get<ui::Image>();

  backButton = AddTopBarButton(Dispatched(IconButton("BackButton", "arrow_back")), Align::Left);
  cancelButton = AddTopBarButton(Dispatched(cancel), Align::Left);
  applyButton = AddTopBarButton(Dispatched(apply), Align::Right);
}

Script_Shelf& ScreenFrame::AddShelf(Node node, Vec2 offscreenDir) {
  auto& shelf = node.In(Layer(ScreenLayer::Bars)).Object().Add<Script_Shelf>(offscreenDir);
  _shelves.emplace_back(shelf);
  return shelf;
}

Script_Shelf& ScreenFrame::AddTopBarButton(Node button, Vec2 side, int slot) {
  // Slot 1 lies one touch target further in than slot 0: to the right from the left edge, to the
  // left from the right edge.
  const float inwards = side == Align::Left ? 1 : -1;
  const float inset = TopBarButtonInset + slot * Theme::TouchTarget;
  button.Pin({side.x, 1}, {inwards * inset, -TopBarButtonInset});
  return AddShelf(button, Upwards * Theme::BarHeight / Theme::TouchTarget);
}

void ScreenFrame::Initialize() {
  Localizer::UpdateLocalize();
  ShelvesOff();
}

// Shelves and the title

void ScreenFrame::ShelvesOff() {
  // The shelves go first, so listeners to the signal run when all of them have been told to hide.
  for (const engine::Ref<Script_Shelf>& shelf : _shelves) shelf->OffScreen(true);
  onShelvesOff();
}

void ScreenFrame::SetUIState(UIStates state) {
  const auto isGalleries = [](UIStates s) { return s == UIStates::Home || s == UIStates::Delete; };
  // Home to Studio counts as a new visit. Home to Delete does not, nor does setting the state that
  // already holds.
  if (state != UIState && !(isGalleries(state) && isGalleries(UIState))) ++_screenVisit;
  UIState = state;
}

void ScreenFrame::HideAllTitlesAndGalleries() {
  // Counts even though the state stays as it is. A SetUIState that follows may count again, so
  // compare visits only for equality.
  ++_screenVisit;
  // Pixels become canvas units: a screen 1080 wide at scale 2 gives (1080 + 10) / 2 = 545.
  const Vec3 screenOffset{(engine::Screen::Width() + HomeShelfGap) / GetMainCanvasScale(), 0, 0};
  _homeShelf->SetMove(screenOffset, ShelfMoveRate, true);
  studioTitle->OffScreen(false);
  onHideGalleries();
}

void ScreenFrame::SetInitialUI() {
  ShelvesOff();
  onInitialUI();
}

void ScreenFrame::SetTitle(std::string_view key) {
  // Neither blank key is looked up. Both empty the text, but only "" slides the title off.
  const bool isBlank = key.empty() || key == " ";
  SetStudioTitleText(isBlank ? "" : Localizer::LocalizeString(key));
  if (key.empty()) {
    studioTitle->OffScreen(false);
  } else {
    studioTitle->OnScreen(TitleMoveRate);
  }
}

// The canvas

float ScreenFrame::GetMainCanvasScale() {
  const auto* frame = FindScreen<ScreenFrame>();
  return frame && frame->_canvas ? frame->_canvas->ScaleFactor() : 1;
}

float ScreenFrame::DeviceScaleTweak() {
  const float factor = QV::DeviceScreenScale::GetLogicalYResolutionFactor();
  // The factor counts twice: 0.5 gives 4, and 1 gives 1.
  const float scale = 1 / (factor * factor);
  Log::Info("Device Scale: {}", scale);
  return scale;
}

void ScreenFrame::RebuildUIForLayout(ui::RectTransform& rect) { ui::LayOut(rect.Owner()); }

Vec3 ScreenFrame::ConvertTouchCoordToWorldSpace(Vec3 pixel) {
  // Only x and y are converted; z passes through unchanged, here and in the reverse.
  return {Vec2(ui::ScreenToWorld(pixel)), pixel.z};
}

Vec3 ScreenFrame::ConvertWorldSpaceToTouchCoord(Vec3 world) {
  return {ui::WorldToScreen(world), world.z};
}
