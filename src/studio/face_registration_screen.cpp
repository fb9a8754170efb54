// The objects of the registration screen: the handles on the photo, the tool bar, and the help
// panel with its diagram of the 153 points.
#include <algorithm>

#include "app/controller/button_dispatch.h"
#include "app/controller/screen_frame.h"
#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "head/facetrack.h"
#include "platform/ui/line.h"
#include "platform/ui/text.h"
#include "studio/face_registration.h"

using namespace kit;
using QV::Facetrack;

namespace {

constexpr Vec2 Downwards{0, -1};

// Canvas units. A dot is small so that it covers little of the face; a press finds it from much
// further away (FaceRegistration::HandleReach).
constexpr float HandleSize = 14;
constexpr float HandleOutline = 3;

// The diagram, in the panel's own units
constexpr float DiagramShare = 0.86f;  ///< Of the panel's side, that the face spans.
constexpr float RingSize = 13;
constexpr float RingWidth = 2.5f;
constexpr float GeneratedDotSize = 6;
constexpr float ContourWidth = 3;
constexpr Color DotOutline = Rgb(0x000000, 0.55f);
constexpr Color PanelGround = Rgb(0x1B1D22, 0.94f);
constexpr Color ContourColor = Rgb(0xFFFFFF, 0.22f);
constexpr Color GeneratedColor = Rgb(0xFFFFFF, 0.3f);

/// Points of the layout that nothing places.
constexpr std::array UnusedPoints{91, 106};

/// The outlines that make the points read as a face, each along landmarks of the layout.
struct Contour {
  std::vector<int> points;
  bool closed = false;
};

std::vector<int> Run(int first, int last) {
  std::vector<int> points;
  for (int i = first; i <= last; ++i) points.push_back(i);
  return points;
}

std::vector<Contour> FaceContours() {
  std::vector<int> head = Run(0, 16);
  // Over the forehead from the right temple back to the left.
  for (int i = QV::FaceLayout::SkullEnd; i >= QV::FaceLayout::SkullStart; --i) head.push_back(i);
  return {
      {head, true},        {Run(17, 21)},       {Run(22, 26)},
      {Run(27, 30)},       {Run(31, 35)},       {Run(36, 41), true},
      {Run(42, 47), true}, {Run(48, 59), true}, {Run(60, 67), true},
  };
}

}  // namespace

void FaceRegistration::BuildHandles() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  Box("STASMcontrolNode").Stretch().In(frame.Layer(ScreenLayer::Stage)).Bind(STASMcontrolNode);
  for (int i = 0; i < LandmarkCount; ++i) {
    engine::Ref<ui::Image> handle;
    Dot("StasmHandle" + std::to_string(i), buttonActiveColor, HandleSize)
        .Add({Border("Outline", DotOutline, Theme::Round, HandleOutline).CatchesTouches(false)})
        .In(*STASMcontrolNode)
        .Bind(handle);
    _stasmUiHandles.push_back(handle);
  }
}

void FaceRegistration::BuildToolBar() {
  const auto tool = [](std::string name, std::string icon, std::string label) {
    return Dispatched(ToolButton(std::move(name), std::move(icon), std::move(label))).Grow();
  };
  const Node mode = tool("RegistrationMode", "touch_app", "registrationPointMode");
  mode.Bind(_modeIcon);
  _modeLabel = mode.Object().FindDescendant("Label")->Get<ui::Text>();
  const Node bar = Row("RegistrationToolBar", {mode, tool("Reset", "restart_alt", "ResetPose"),
                                               tool("VidHelp", "help_outline", "help")})
                       .Localized()
                       .Background(Theme::Ground)
                       .Height(Theme::BarHeight)
                       .Dock(ui::Align::Bottom);
  RegistrationToolBar = Facet<ScreenFrame>().AddShelf(bar, Downwards);
  const Node mask = Row("MaskToolBar").Background(Theme::Ground).Height(Theme::BarHeight);
  MaskToolBar = Facet<ScreenFrame>().AddShelf(mask.Dock(ui::Align::Bottom), Downwards);
}

void FaceRegistration::BuildHelpPanel() {
  const Node panel = Box("RegistrationHelp", {HelpDiagram()})
                         .Size(HelpSize)
                         .Background(PanelGround, Theme::CardRadius)
                         .Pin(ui::Align::TopRight)
                         .Hidden()
                         .In(Facet<ScreenFrame>().Layer(ScreenLayer::Bars))
                         .With<Script_RepositionHeadTemplate>();
  panel.Bind(registrationHelp);
  auto& mover = panel.Object().Require<Script_RepositionHeadTemplate>();
  mover.template_ = registrationHelp;
  mover.onResize = [this](float size) { SetRegistrationHelpScale(size); };
  mover.isBlocked = [this] { return Facet<ButtonDispatch>().Tutorial().tutorialDisplaying; };
}

/// The average face with a ring on each point that the user may move, and a faint dot on each that
/// follows from them; the ring of the selected point pulses.
Node FaceRegistration::HelpDiagram() {
  const std::vector<Vec2> face = Facetrack::ReferenceFace();
  const auto unused = [](int i) {
    return std::ranges::find(UnusedPoints, i) != UnusedPoints.end();
  };
  Vec2 low = face[0], high = face[0];
  for (int i = 0; i < LandmarkCount; ++i) {
    if (unused(i)) continue;
    low = glm::min(low, face[i]);
    high = glm::max(high, face[i]);
  }
  const Vec2 extent = high - low;
  const float scale = DiagramShare * HelpSize / std::max(extent.x, extent.y);
  const Vec2 middle = (low + high) / 2.0f;
  // Pixels with y down, about the face's middle, to the panel's units with y up.
  const auto place = [&](Vec2 point) {
    return Vec2(point.x - middle.x, middle.y - point.y) * scale;
  };

  const Node diagram = Box("Diagram").Stretch();
  for (const Contour& contour : FaceContours()) {
    ui::Line& line = Box("Contour").Stretch().In(diagram.Object()).Object().Add<ui::Line>();
    for (const int i : contour.points) line.points.push_back(place(face[i]));
    if (contour.closed) line.points.push_back(place(face[contour.points.front()]));
    line.width = ContourWidth;
    line.color = ContourColor;
  }

  _stasmHandles.resize(LandmarkCount);
  _stasmHandleScripts.resize(LandmarkCount);
  for (int i = 0; i < LandmarkCount; ++i) {
    if (unused(i)) continue;
    if (!Facetrack::IsUserEditableLandmark(i)) {
      Shape("Point" + std::to_string(i), GeneratedColor, Theme::Round)
          .Size(GeneratedDotSize)
          .Pin(ui::Align::Center, place(face[i]))
          .CatchesTouches(false)
          .In(diagram.Object());
      continue;
    }
    const Node ring = Shape("Ring" + std::to_string(i), buttonActiveColor, Theme::Round)
                          .Size(RingSize)
                          .Pin(ui::Align::Center, place(face[i]))
                          .CatchesTouches(false)
                          .In(diagram.Object())
                          .With<Script_STASMHandle>();
    ring.Find<ui::Image>().strokeWidth = RingWidth;
    ring.Bind(_stasmHandles[i]);
    ring.Bind(_stasmHandleScripts[i]);
    _stasmHandleScripts[i]->index = i;
    _stasmHandleScripts[i]->SetEnabled(false);
  }
  return diagram;
}
