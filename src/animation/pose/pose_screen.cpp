/*
 * Assembles the pose screen and wires it to the puppet controls, the emoji mixer and the loop's
 * clock. Build makes the components and their nodes once, and ConnectHost gives PuppetControls the
 * callbacks through which it reads touches and reports changes. GoPose enters the screen for one
 * head, UpdatePose then runs each frame of that state, and LeavePose puts the selection away. Two
 * fields carry state between modes: _handleSet, the dots that the Eye button shows, and
 * cachedPoseCurveSize, the blend window kept while the timeline is in its emoji form.
 */
#include "animation/pose/pose_screen.h"

#include <algorithm>

#include "animation/capture/performance_mode.h"
#include "animation/capture/press_handler.h"
#include "animation/pose/emoji_bar.h"
#include "animation/pose/pose_camera.h"
#include "animation/puppets/pose_input.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/slide_control.h"
#include "app/kit/timeline_aids.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "core/localizer.h"
#include "core/report.h"
#include "platform/engine/input.h"
#include "platform/host/profile.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "studio/studio_undo.h"
#include "tuning/record/tunables.h"
#include "tutorials/help_videos.h"
#include "tutorials/tutorial_control.h"
#include "tutorials/tutorial_dialog.h"

namespace {

using Mode = PuppetControls::ControlMode;

constexpr Vec2 Downwards{0, -1};
// The timeline, in canvas units from the bottom of its panel.
constexpr float BarY = 56, BarThickness = 8;
constexpr float LollipopSide = 36, ArrowSide = 24;
constexpr float PlayheadDot = 20;
constexpr float GraphWidth = 4;
constexpr float LengthPanelWidth = 480;
/// The response-curve editor, a tuning aid under the top bar.
constexpr float PlotterWidth = 640, PlotHeight = 200, PlotLine = 4;
// Read once, when the editor is built, so a change of the setting shows only after the next Build.
constexpr std::string_view CurvePlotSetting = "debug.curve_plot";
/// Shows a marker under each finger, for screen recordings.
constexpr std::string_view TouchIndicatorSetting = "debug.touch_indicators";
/// The strip that shows how much the face moves, just under the timeline's bar.
constexpr float StripY = -20, StripHalfHeight = 4;
// Stores 0 for the emoji set and 1 for any set of dots. Which dots is not stored: GoPose starts
// them from the face.
constexpr std::string_view ControlModeKey = "controlMode";
// The start of a key that GetControlModeString completes, so that each set keeps its own mirror
// switch.
constexpr std::string_view MirrorModeKey = "MirrorMode";
/// Tracks shorter than a second are remade at the default length.
constexpr int ShortestTrack = 30;

// The switch has no default case, so a value outside the five named ones falls through to the last
// line and counts as a cancelled touch.
TouchPhase PhaseOf(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began:
      return TouchPhase::Began;
    case engine::TouchPhase::Moved:
      return TouchPhase::Moved;
    case engine::TouchPhase::Stationary:
      return TouchPhase::Stationary;
    case engine::TouchPhase::Ended:
      return TouchPhase::Ended;
    case engine::TouchPhase::Cancelled:
      return TouchPhase::Canceled;
  }
  return TouchPhase::Canceled;
}

// A finger that lifts can still be listed with an Ended or Cancelled phase, so the count of
// touches would not do; a resting finger, which is Stationary, still counts as down.
bool AnyFingerDown() {
  return std::ranges::any_of(engine::Input::Current().Touches(), [](const engine::Touch& touch) {
    return touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Cancelled;
  });
}

}  // namespace

// The order matters: the components and _curveArea come first, because BuildGraphs and
// BuildCurvePlotter dereference them. ConnectHost may run before the timeline exists, since its
// callbacks look up _loopDetente and the buttons only when they are called.
void PoseScreen::Build() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  _curveArea = engine::Object::Create("CurveArea", &frame.Layer(ScreenLayer::Stage));
  // The face buttons and the captions share it.
  _canvasInstances = frame.Layer(ScreenLayer::Stage).FindDescendant("CanvasInstances");
  // Looked up by name first, so that a node already made under the stage is shared and not
  // doubled.
  if (!_canvasInstances) {
    _canvasInstances = engine::Object::Create("CanvasInstances", &frame.Layer(ScreenLayer::Stage));
  }
  puppetControls = Owner().Add<PuppetControls>();
  emojiAnimController = Owner().Add<EmojiAnimationControl>();
  puppetControls->eac = emojiAnimController;
  ConnectHost();
  // The playback meets a head whose tracks no longer fit the loop in every state, not just here.
  PlaybackHost& playback = Facet<OpenScene>().Playback().host;
  playback.checkForDurationMismatch = [this] { CheckForDurationMismatch(); };
  playback.setPoseCameraOffsets = [this](Vec3 offsets, bool isLoop) {
    Facet<PoseCamera>().SetPoseCameraOffsets(offsets, isLoop);
  };
  BuildToolBar();
  BuildLengthPanel();
  BuildTimeline();
  BuildGraphs();
  BuildCurvePlotter();
  BuildTouchIndicators();

  // Clicks arrive by the name of the node, so these strings must match the names given in
  // BuildToolBar and BuildLengthPanel. A renamed button would still show, but do nothing.
  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("Eye", [this] { PuppetToggleEyeMode(); });
  buttons.OnClick("Mirror", [this](ButtonHandler& button) { PuppetToggleMirror(button.state); });
  buttons.OnClick("record", [this] { PuppetToggleRecord(); });
  buttons.OnClick("Play", [this] { LoopTogglePlay(); });
  buttons.OnClick("ResetPose", [this] { PuppetControlReset(); });
  buttons.OnClick("OpenTimeField", [this] { OpenTimeField(); });
  buttons.OnClick("CloseTimeField", [this] { EnterNewLoopLength(_loopLengthInput->GetText()); });
  // ShelvesOff therefore hides the dots as well, and GoPose has to call ShowControls after it.
  frame.onShelvesOff.Add([this] {
    if (puppetControls) puppetControls->HideControls();
  });
  // Names differ by case: "record" above toggles the puppet's recording, while "Record" is a
  // button that just flips its own state.
  buttons.OnClick("Record", [](ButtonHandler& button) { button.SetState(!button.state); });
  // The puppet is updated in the Pose state alone. The transport buttons and the touch markers are
  // refreshed in every state, as they are not tied to posing.
  Facet<FrameLoop>().EachFrame(FrameStep::Screen, {UIStates::Pose}, [this] { UpdatePose(); });
  Facet<FrameLoop>().EachFrame(FrameStep::Overlays, [this] { ShowTransportState(); });
  Facet<FrameLoop>().EachFrame(FrameStep::Input, [this] { UpdateTouchIndicators(); });
}

void PoseScreen::BuildToolBar() {
  using namespace kit;
  // Dispatched sends the click on by name, and Grow lets the tools share the width of the bar.
  const auto tool = [](std::string name, std::string icon, std::string label) {
    return Dispatched(ToolButton(std::move(name), std::move(icon), std::move(label))).Grow();
  };
  const Node mirror = Highlighting(ToolButton("Mirror", "flip", "Mirror")).Grow();
  const Node bar =
      Row("PoseToolBar", {tool("Eye", "face", "Face").Bind(_eyeButton), mirror,
                          tool("record", "fiber_manual_record", "Record").Bind(_recordButton),
                          tool("Play", "play_arrow", "Play").Bind(_playButton),
                          tool("ResetPose", "restart_alt", "ResetPose"),
                          tool("OpenTimeField", "timer", "LoopLength")})
          .Localized()
          .Background(Theme::Ground)
          .Height(Theme::BarHeight)
          .Dock(ui::Align::Bottom);
  // Mirror is the one tool with a state of its own. A click passes the new state to
  // PuppetToggleMirror, and SetMirrorModeButton sets it from the stored choice when the set of
  // dots changes.
  _mirrorButton = mirror.Find<ButtonHandler>();
  _mirrorButton->isToggleButton = true;
  _poseToolBar = Facet<ScreenFrame>().AddShelf(bar, Downwards);
}

// Built hidden; OpenTimeField shows it. The text reaches EnterNewLoopLength by two ways, the
// field's own submit and the button named CloseTimeField, which reads the field. While the panel
// is active, UpdatePose leaves the puppet alone and takesTouches refuses touches.
void PoseScreen::BuildLengthPanel() {
  using namespace kit;
  const Node field = Field("LoopLengthInput", "LoopSeconds").Bind(_loopLengthInput);
  const Node done = Dispatched(Button("CloseTimeField", "LoopDone"));
  Card("LoopLengthField", {Label("Title", "LoopLength", Theme::Title), field, done})
      .Localized()
      .Width(LengthPanelWidth)
      .Pin(ui::Align::Center)
      .Hidden()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(_loopLengthField);
  _loopLengthInput->onSubmit.Add([this](const std::string& text) { EnterNewLoopLength(text); });
}

// Works in three steps: it makes the nodes and adds them to the clock's panel, hands the visible
// parts to the clock, and then gives the detente its parts and callbacks before Initialize. The
// clock and the detente share several nodes, such as the stick, the lollipop and the time text, so
// a replaced node must be changed in both lists.
void PoseScreen::BuildTimeline() {
  using namespace kit;
  OpenScene& open = Facet<OpenScene>();
  Script_LoopProgressionBar& clock = open.Clock();
  const kit::Node panel(open.GetClockPanel());
  // Turns a height above the panel's bottom into an offset from its middle, for parts pinned to
  // the centre. With a panel 100 high, 56 from the bottom would be 6 above the middle.
  const float centreY = BarY - Theme::BarHeight / 2;

  // The hit box behind it all hands its touches to the track, so the whole strip scrubs.
  const Node hitbox = Shape("LoopHitbox", Color(0)).CatchesTouches().Stretch().With<UIHitbox>();
  // The bar spans the screen, as the loop's time does.
  const auto bar = [](const Node& node) {
    // Docked by its lower edge, the bar has to start half its thickness under BarY: 56 - 8 / 2 =
    // 52, so it spans 52 to 60 and is centred on 56.
    node.Dock(ui::Align::Bottom).Height(BarThickness);
    node.Transform().SetAnchoredPosition({0, BarY - BarThickness / 2});
    return node;
  };
  const Node groove = bar(Shape("LoopGroove", Theme::Raised, Theme::Round));
  // The clock scales its own object in x, from the left, as the loop plays.
  const Node played = bar(Node(clock.Owner()));
  // With the pivot at x = 0 the left end stays put while the x scale changes; from a middle pivot
  // the played part would grow both ways.
  played.Transform().SetPivot({0, 0.5f});
  ui::Image& fill = clock.Owner().Add<ui::Image>();
  fill.color = Theme::Accent;
  fill.cornerRadius = Theme::Round;
  // Otherwise the played part, which lies over the groove, could take presses meant for the track
  // or the hit box.
  fill.catchesTouches = false;

  const Node arrow = Icon("LollipopArrow", "open_in_full", Color(1, 1, 1, 0)).Size(ArrowSide);
  const Node lollipop = Shape("Lollipop", Theme::Accent, Theme::Round)
                            .Size(LollipopSide)
                            .Add({arrow.Pin(ui::Align::Center)});
  const Node stick = Shape("DetenteStick", Theme::Ink, Theme::Round);
  // It lies over the photo, whose colours may be as light as the theme's grey: white, edged dark.
  const Node time = Label("DetenteTime", "0.00", {Theme::Small.font, Theme::Small.size, Theme::Ink})
                        .OneLine()
                        .Edit<ui::Text>([](ui::Text& text) { text.outline = ui::Text::Outline{}; });
  lollipop.Add({time.Pin(ui::Align::Left, {LollipopSide + Theme::Tight, 0})});
  _timeLabel = time.Transform();
  const Node detente = Shape("Detente", Theme::Accent, Theme::SmallRadius)
                           .Add({stick.Pin(ui::Align::Center), lollipop.Pin(ui::Align::Center)});
  // A pivot at the lower end makes the stick stand up from the bar, and not reach equally far
  // above and below it.
  stick.Transform().SetPivot({0.5f, 0});
  // The blend window wraps round the loop: what sticks out at one end of the screen shows at the
  // other, through a copy of the detente.
  const Node wrap = Shape("DetenteWrap", Theme::Accent, Theme::SmallRadius)
                        .With<Script_DetenteWrapObject>(detente.Transform())
                        .Hidden();
  const Node edge = Shape("TextEdge", Theme::Ink, Theme::Round).Size(12, 40).Hidden();
  const Node left = Shape("TextEdgeLeft", Theme::Ink, Theme::Round).Size(12, 40).Hidden();
  const Node leftValue = Label("Value", "0.0", Theme::Small).OneLine();
  const Node rightValue = Label("Value", "0.0", Theme::Small).OneLine();
  left.Add({leftValue.Pin(ui::Align::Top, {0, 28})});
  edge.Add({rightValue.Pin(ui::Align::Top, {0, 28})});
  // Invisible, and as high as a touch target, so that a finger can grab the timeline although the
  // drawn bar is only 8 units thick.
  const Node track = Shape("LoopTrack", Color(0))
                         .CatchesTouches()
                         .Dock(ui::Align::Bottom)
                         .Height(Theme::TouchTarget)
                         .With<Script_TrackDetente>()
                         .Bind(_loopDetente);
  track.Transform().SetAnchoredPosition({0, BarY - Theme::TouchTarget / 2});
  panel.Add({hitbox, groove, track, wrap.Pin(ui::Align::Center, {0, centreY}),
             detente.Pin(ui::Align::Center, {0, centreY}),
             left.Pin(ui::Align::Center, {0, centreY}), edge.Pin(ui::Align::Center, {0, centreY})});
  // The played part lies over the groove and under the detente.
  groove.Object().SetAsFirstSibling();
  // Sent to the back after the groove, so it ends up behind it. From the back the order is hit
  // box, groove, and then the rest; with the two calls swapped the groove would be last.
  hitbox.Object().SetAsFirstSibling();

  // The groove stays in the emoji set's simple timeline; the played part shows in the full one.
  clock.blackBarImage = groove.Find<ui::Image>();
  clock.backgroundBarImage = fill;
  clock.detente = detente.Find<ui::Image>();
  clock.detenteWrap = wrap.Find<ui::Image>();
  clock.detenteStick = stick.Find<ui::Image>();
  clock.lollipop = lollipop.Find<ui::Image>();
  clock.detenteText = time.Find<ui::Text>();
  clock.detenteHitBox = hitbox.Find<ui::Image>();
  // The track catches touches of its own: a hidden timeline must not take taps on other screens.
  clock.DetenteObject = track.Object();

  // From here on the detente gets its nodes, colours and callbacks. It takes the state of the app
  // through host, so it needs no knowledge of the screen, the tutorials or the captions.
  Script_TrackDetente& detent = *_loopDetente;
  detent.visualDetente = detente.Transform();
  detent._image = detente.Find<ui::Image>();
  detent._imageWrap = wrap.Find<ui::Image>();
  detent.StickTransform = stick.Transform();
  detent.lollipopRect = lollipop.Transform();
  detent.lollipopImage = arrow.Find<ui::Image>();
  detent.timeText = time.Find<ui::Text>();
  detent.leftTextDetenteEdgeControl = left.Transform();
  detent.rightTextDetenteEdgeControl = edge.Transform();
  detent.leftDetenteVal = leftValue.Find<ui::Text>();
  detent.rightDetenteVal = rightValue.Find<ui::Text>();
  detent.blueColor = Theme::Accent;
  detent.blueColorTrans = {Theme::Accent.r, Theme::Accent.g, Theme::Accent.b, 0.25f};
  detent.horizontalArrowColor = detent.verticalArrowColor = Theme::OnAccent;
  detent.lollipopHeight = 0;  // Set by Initialize.
  detent.host.tutorialDisplaying = [this] {
    return Facet<ButtonDispatch>().Tutorial().tutorialDisplaying;
  };
  detent.host.canvasScale = [] { return ScreenFrame::GetMainCanvasScale(); };
  detent.host.pointerPosition = [] { return engine::Input::Current().PointerPosition(); };
  detent.host.pressGoesOn = AnyFingerDown;
  // Tells the detente that a press should pause play in the PresentHeads state only; in Pose the
  // loop may run on under the finger.
  detent.host.pressPausesPlay = [this] { return GetUIState() == UIStates::PresentHeads; };
  // In the Text state the detente is the span of the caption being timed, and moving it
  // retimes the caption.
  detent.host.textSpan = [this] {
    // With no caption selected the span is zero at both ends, and the callback below ignores a
    // move.
    Script_TextBoxMover* text = Facet<StudioCaptions>().GetCurrentText();
    return text ? text->GetTimes() : Vec2(0);
  };
  detent.host.textSpanMoved = [this](float left, float right) {
    if (Script_TextBoxMover* text = Facet<StudioCaptions>().GetCurrentText()) {
      text->SetDetenteExtents({left, right});
      text->SetTextHint();
    }
  };
  // Comes after the parts and callbacks are set, and before the hit box is given the detente, so
  // that the hit box is initialized with one that is ready.
  detent.Initialize(clock);
  // The handle keeps its size to the finger on screens of other heights.
  const float tweak = ScreenFrame::DeviceScaleTweak();
  lollipop.Object().SetLocalScale({tweak, tweak, 1});
  hitbox.Find<UIHitbox>().detente = detent;
  hitbox.Find<UIHitbox>().Initialize();
  // The hit box and the track share one listener, so a press on either keeps the touch from the
  // puppet and starts a drag.
  const auto hold = [this](const ui::PointerEvent&) { NotifyTouchLoopDetente(); };
  ui::EventTrigger::Of(hitbox.Object()).onDown.Add(hold);
  ui::EventTrigger::Of(track.Object()).onDown.Add(hold);
}

// Makes the drawing parts that PuppetControls shows and hides, and gives it references to them.
// They all start hidden. Graphs, dots and strip hang under _curveArea, which UpdatePose keeps on
// the timeline; the selection marker hangs under _canvasInstances, beside the dots that it marks.
void PoseScreen::BuildGraphs() {
  using namespace kit;
  PuppetControls& controls = *puppetControls;
  engine::Object& area = *_curveArea;
  const auto line = [&](std::string name) -> ui::Line& {
    engine::Object& object = engine::Object::Create(std::move(name), &area);
    ui::Line& graph = object.Add<ui::Line>();
    graph.width = GraphWidth;
    object.SetActive(false);
    return graph;
  };
  const auto dot = [&](std::string name, Color color) -> ui::Image& {
    const Node node = Shape(std::move(name), color, Theme::Round).Size(PlayheadDot).Hidden();
    node.Object().SetParent(&area);
    return node.Find<ui::Image>();
  };
  const Node strip = Shape("MaxGraph", Color(1)).Hidden();
  strip.Object().SetParent(&area);
  controls.MaxGraphLine = strip.Find<ui::Image>();
  // The strip's blues, under the accent's tint.
  controls.MaxGraphLine->color = Theme::AccentInk;
  controls.maxCurveOffset = StripY;
  controls.maxCurveScale = StripHalfHeight;
  controls.XGraphLine = line("XGraph");
  controls.YGraphLine = line("YGraph");
  controls.blueDot = dot("BlueDot", controls.XGraphColor);
  controls.orangeDot = dot("OrangeDot", controls.YGraphColor);

  const Node xArrow = Icon("ArrowX", "open_in_full", Theme::Ink).Size(Theme::IconSize);
  const Node yArrow = Icon("ArrowY", "open_in_full", Theme::Ink).Size(Theme::IconSize);
  const Node marker = Border("SelectionMarker", Theme::Ink, Theme::Round, 3)
                          .Size(Theme::IconSize)
                          .Add({xArrow.Pin(ui::Align::Center), yArrow.Pin(ui::Align::Center)})
                          .Hidden();
  marker.Object().SetParent(_canvasInstances.Get());
  controls.selectionHandleBase = marker.Object();
  controls.selectionHandleXAxis = xArrow.Find<ui::Image>();
  controls.selectionHandleYAxis = yArrow.Find<ui::Image>();
}

// Builds the editor whether or not the setting is on, and leaves it hidden; showControlCurvePlot
// tells PuppetControls whether it may be used. Values pass both ways through the two callbacks:
// sliderValues reads the six sliders into a curve, and setSliderValues writes a curve back to
// them.
void PoseScreen::BuildCurvePlotter() {
  using namespace kit;
  PuppetControls& controls = *puppetControls;
  controls.showControlCurvePlot =
      host::CurrentSettings().Flag(std::string(CurvePlotSetting), false);

  const Node name = Label("PlotterControlName", "", Theme::Body).OneLine().Grow();
  const Node axis = Dispatched(Button("PlotterAxis", "X", ButtonStyle::Secondary)).Width(120);
  const Node plot = Shape("PlotRect", Theme::Raised, Theme::SmallRadius).Height(PlotHeight);
  const Node zero = Shape("PlotZero", Theme::Hairline).Height(Theme::LineWidth).Stretch();
  // Both anchors lie at half height and at opposite sides, so the line spans the plot at its
  // middle; the size delta then adds no width and sets just the thickness.
  zero.Transform().SetAnchors({0, 0.5f}, {1, 0.5f});
  zero.Transform().SetSizeDelta({0, Theme::LineWidth});
  plot.Add({zero});
  ui::Line& curve = engine::Object::Create("PlotCurve", &plot.Object()).Add<ui::Line>();
  curve.color = Theme::AccentInk;

  // Each side of zero in a column: how soon it eases out, how fast it moves, and where it stops.
  struct Slider {
    std::string name, caption;
    float min, max;
  };
  // The order is a contract. Even entries go to the minus column and odd ones to the plus column,
  // and sliderValues and setSliderValues below go through the sliders by the same index. An entry
  // that is moved here must be moved in both.
  const std::array<Slider, 6> sliders = {{{"NegEaseOut", "Ease -", 0, 4},
                                          {"PosEaseOut", "Ease +", 0, 4},
                                          {"NegScale", "Scale -", 0, 0.1f},
                                          {"PosScale", "Scale +", 0, 0.1f},
                                          {"NegMax", "Limit -", -3, 0},
                                          {"PosMax", "Limit +", 0, 3}}};
  Nodes minus, plus;
  std::array<engine::Ref<SlideControl>, 6> bound;
  for (std::size_t i = 0; i < sliders.size(); ++i) {
    const Node slider =
        SlideControl::Build(sliders[i].name, sliders[i].caption, sliders[i].min, sliders[i].max);
    bound[i] = slider.Find<SlideControl>();
    (i % 2 == 0 ? minus : plus).push_back(slider);
  }
  const Node columns = Row("PlotterSliders", {Column("Minus", minus).Spacing(Theme::Tight).Grow(),
                                              Column("Plus", plus).Spacing(Theme::Tight).Grow()})
                           .Spacing(Theme::Gap);
  const Node card =
      Card("CurvePlotter", {Row("PlotterHead", {name, axis}).Spacing(Theme::Gap), plot, columns})
          .Width(PlotterWidth)
          .Pin(ui::Align::Top, {0, -(Theme::BarHeight + Theme::Gap)})
          .CatchesTouches()
          .Hidden()
          .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels));

  CurvePlotter& plotter = card.Object().Add<CurvePlotter>();
  plotter.curve = curve;
  plotter.thickness = PlotLine;
  plotter.rect = plot.Transform();
  plotter.label = axis.Object().FindDescendant("Label")->Require<ui::Text>();
  plotter.plotterControlName = name.Find<ui::Text>();
  plotter.negEaseOutSlider = bound[0]->Owner();
  // Captures the array by value, because it is a local of this method and the callback is used
  // long after it returns.
  plotter.sliderValues = [bound] {
    return CurvePlotter::Curve{bound[0]->ControlValue, bound[1]->ControlValue,
                               bound[2]->ControlValue, bound[3]->ControlValue,
                               bound[4]->ControlValue, bound[5]->ControlValue};
  };
  plotter.setSliderValues = [bound](const CurvePlotter::Curve& curve) {
    const std::array values = {curve.negEaseOut, curve.posEaseOut, curve.negScale,
                               curve.posScale,   curve.negMax,     curve.posMax};
    for (std::size_t i = 0; i < bound.size(); ++i) bound[i]->SetValue(values[i]);
  };
  plotter.holdTouches = [this](bool held) { Facet<ButtonDispatch>().HoldTouch(held); };
  plotter.onAxisChanged = [this](bool isX) { puppetControls->SetInitialPlotterValues(isX); };
  // A touch on the editor is not the puppet's.
  ui::EventTrigger::Of(card.Object()).onDown.Add([plotter = engine::Ref(plotter)](const auto&) {
    if (plotter) plotter->SetButtonDown();
  });
  Facet<ButtonDispatch>().OnClick("PlotterAxis", [this] {
    if (puppetControls->plotterX) puppetControls->plotterX->SwitchLabel();
  });
  controls.plotterX = plotter;
}

void PoseScreen::ShowTransportState() {
  // The time stays on screen beside the lollipop, on the side away from the nearer edge.
  const bool right = _loopDetente->GetDetentePosition().x > 0;
  // The label is pinned again only when the detente changes sides. In the right half it is pinned
  // by its right edge with a negative offset, which sets it to the left of the lollipop; the
  // offset is the lollipop's 36 units plus a small gap, so the two do not overlap.
  if (_timeLabel && right != _timeOnRight) {
    _timeOnRight = right;
    _timeLabel->Pin(right ? ui::Align::Right : ui::Align::Left,
                    {(right ? -1 : 1) * (LollipopSide + Theme::Tight), 0});
  }
  const Script_LoopProgressionBar& clock = Facet<OpenScene>().Clock();
  // Both buttons are on while the loop stands and off while it plays or records. This runs each
  // frame, so the state and the icon are written only when they differ from what is wanted.
  const bool standing = !clock.recording && !clock.previewing;
  for (ButtonHandler* button : {_recordButton.Get(), _playButton.Get()}) {
    if (button && button->state != standing) button->SetState(standing);
  }
  if (_playButton) {
    ui::Sprite& icon = _playButton->Owner().Require<ui::Image>().sprite;
    const char* wanted = clock.previewing ? "pause" : "play_arrow";
    if (icon.symbol != wanted) icon = ui::Sprite::Icon(wanted);
  }
  if (_recordButton)
    _recordButton->Owner().Require<ui::Image>().color =
        clock.recording ? Theme::DangerInk : Theme::Ink;
}

void PoseScreen::BuildTouchIndicators() {
  using namespace kit;
  // The markers are made even when the setting is off; UpdateTouchIndicators then returns at once
  // and they stay hidden.
  touchIndicatorActive = host::CurrentSettings().Flag(std::string(TouchIndicatorSetting), false);
  for (auto* indicator : {&touchIndicator1, &touchIndicator2}) {
    const Node ring = Border("TouchIndicator", Theme::Ink, Theme::Round, 4)
                          .Pin(ui::Align::Center)
                          .Size(Theme::IconSize)
                          .With<TouchIndicator>()
                          .Hidden()
                          .In(Facet<ScreenFrame>().Layer(ScreenLayer::Blockers));
    TouchIndicator& marker = ring.Find<TouchIndicator>();
    marker.image = ring.Find<ui::Image>();
    // Its sizes are in the canvas units of its layer, which already carries the canvas scale.
    marker.canvasScale = [] { return 1.0f; };
    marker.frameTime = [] { return ScreenFacet::GetCappedDT(); };
    marker.touchPosition = [](int touch) {
      const auto touches = engine::Input::Current().Touches();
      // A finger may have lifted since the marker was switched on, so the index is checked against
      // the present touches; a missing one gives the origin.
      return touch < std::ssize(touches) ? touches[touch].position : Vec2(0);
    };
    marker.selectedHandle = [this]() -> std::optional<Vec3> {
      const ControlHandle* handle = puppetControls ? puppetControls->GetCurrentHandle() : nullptr;
      if (!handle) return std::nullopt;
      return handle->Owner().Position();
    };
    *indicator = marker;
  }
}

// The first marker follows touch 0 and the second touch 1. With one finger down the second goes
// off, and a third finger gets no marker.
void PoseScreen::UpdateTouchIndicators() {
  if (!touchIndicatorActive) return;
  const int fingers = engine::Input::Current().TouchCount();
  if (fingers >= 1) {
    touchIndicator1->On(0);
  } else {
    touchIndicator1->Off();
  }
  if (fingers >= 2) {
    touchIndicator2->On(1);
  } else {
    touchIndicator2->Off();
  }
}

// Nothing here ends the hold. In the Pose state UpdatePose gives it back once no finger is down.
void PoseScreen::NotifyTouchLoopDetente() {
  Facet<ButtonDispatch>().HoldTouch(true);
  _loopDetente->StartDragging();
}

void PoseScreen::UpdateControlTable() { Character::GetHeadset().GetTableControls().ReloadTables(); }

// Fills in the callbacks by which PuppetControls learns of touches, coordinates and buttons and
// tells the screen of edits, releases and changes of mode. They capture this and look things up at
// each call, so they follow a change of scene or head.
void PoseScreen::ConnectHost() {
  PuppetControls::Host& host = puppetControls->host;
  // The vector belongs to the lambda, hence mutable: clearing it keeps its memory, so a frame with
  // no more fingers than before needs no allocation.
  host.touches = [phases = std::vector<TouchPhase>()]() mutable {
    const engine::Input& input = engine::Input::Current();
    phases.clear();
    for (const engine::Touch& touch : input.Touches()) phases.push_back(PhaseOf(touch.phase));
    return TouchFrame{.touches = phases};
  };
  host.touchPosition = [] { return engine::Input::Current().PointerPosition(); };
  host.takesTouches = [this] {
    const ButtonDispatch& buttons = Facet<ButtonDispatch>();
    // The puppet gets touches only in the Pose state, with no button holding the touch and the
    // length panel closed. During a tutorial the current step must also wait for one of the dots;
    // a step that waits for a button leaves the dots dead.
    return GetUIState() == UIStates::Pose && !buttons.IsButtonPressed() &&
           (!buttons.Tutorial().isTutorialInProgress || StepAwaitsDot()) &&
           !_loopLengthField->IsActiveSelf();
  };
  host.canvasScale = [] { return ScreenFrame::GetMainCanvasScale(); };
  host.headToUI = [this](Vec3 point) {
    const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
    // Without a scene or a camera there is nothing to project through, and the point falls back to
    // the origin.
    if (!scene || !scene->GetSceneCamera()) return Vec3(0);
    return ui::ScreenToWorld(Vec2(scene->GetSceneCamera()->WorldToScreen(point)));
  };
  host.uiToScreen = [](Vec3 point) { return ui::WorldToScreen(point); };
  host.screenToUI = [](Vec2 pixels) { return ui::ScreenToWorld(pixels); };
  host.mirrorButtonOn = [this] { return _mirrorButton && _mirrorButton->state; };
  // Each edit, and each emoji's gesture, is a step of the studio's undo ring.
  host.addUndo = [] { StudioUndo::AddUndo(); };
  host.holdTouches = [this](bool held) { Facet<ButtonDispatch>().HoldTouch(held); };
  host.handleReleased = [this] {
    // A step that asks for a dot to be dragged is passed by letting go of that dot.
    const TutorialGate& gate = Facet<ButtonDispatch>().Tutorial();
    const ControlHandle* dot = puppetControls->GetCurrentHandle();
    if (gate.isTutorialInProgress && dot && gate.progressionControl == dot->Owner().Name() &&
        gate.confirm) {
      gate.confirm();
    }
    // Counted at each release, in a tutorial or not, and after the step has been confirmed, so a
    // tip that the count starts comes second.
    CountPoseTouchForTutorials();
  };
  host.hideEdgeAlerts = [this] { Facet<PerformanceMode>().HideEdgeAlerts(); };
  emojiAnimController->addUndo = [] { StudioUndo::AddUndo(); };
  host.modeChanging = [this](Mode from) {
    // In the emoji set the detente is a mere pointer, whose width says nothing of the blend
    // window, so the width is kept only when a set of dots is left. Leaving the face at a width of
    // 200 stores 200, and modeChanged puts 200 back when the dots return.
    if (from != Mode::emoji) cachedPoseCurveSize = _loopDetente->GetDetenteWidth();
  };
  host.modeChanged = [this](Mode mode) {
    using State = Script_TrackDetente::detenteStates;
    using Timer = Script_LoopProgressionBar::timeMode;
    // A touch on a dot leaves the emoji for the dots' set, whose timeline has the lollipop.
    if (mode == Mode::emoji) {
      _loopDetente->SetDetenteState(State::Pointer);
    } else {
      // The state takes its blend window from the size; a first pose state lays out its own.
      _loopDetente->SetDetenteWidth(cachedPoseCurveSize);
      _loopDetente->SetDetenteState(State::Pose);
      cachedPoseCurveSize = _loopDetente->GetDetenteWidth();
    }
    // GoPose changes modes before it enters the Pose state, and sets the timer's mode itself.
    if (GetUIState() == UIStates::Pose)
      Facet<OpenScene>().Clock().SetTimerMode(mode == Mode::emoji ? Timer::simple : Timer::full);
    host::Prefs().SetInt(ControlModeKey, mode == Mode::emoji ? 0 : 1);
  };
  host.handleSet = [this] { return _handleSet; };
  host.canvasWidth = [this] { return Facet<ScreenFrame>().GetCanvasWidthHeight().x; };
}

// Grows a rectangle over the lip dots and their mirrored partners. It starts with no size at the
// first dot found: dots at (10, 20) and (30, 5) give the box from (10, 5) to (30, 20). A name that
// the table does not know is passed over, and with no dot at all the result is empty.
std::optional<Rect> PoseScreen::WatchedMouth() const {
  if (GetUIState() != UIStates::Pose || !puppetControls || !puppetControls->GetPuppetCharacter()) {
    return std::nullopt;
  }
  const TableControls& table = Character::GetHeadset().GetTableControls();
  const std::span<const engine::Ref<ControlHandle>> dots = puppetControls->GetControlHandles();
  std::optional<Rect> mouth;
  const auto take = [&](const ControlHandle* dot) {
    if (!dot) return;
    const Vec2 at(dot->Owner().Position());
    mouth = mouth ? Rect::FromCorners(glm::min(mouth->Min(), at), glm::max(mouth->Max(), at))
                  : Rect{at.x, at.y, 0, 0};
  };
  for (const char* lip : {"UpperLip", "LowerLip", "MouthCornerLeft"}) {
    const int index = table.GetControlHandleIndex(lip);
    if (index < 0 || index >= std::ssize(dots)) continue;
    take(dots[index].Get());
    take(dots[index]->GetMirrorHandle());
  }
  return mouth;
}

// Sets up posing for one head. The scene and the index are checked before anything changes, so a
// refused call leaves the screen as it was. Then come the clock, the puppet, the shelves and the
// timeline, and last the state that lets the frame steps run.
void PoseScreen::GoPose(int characterIndex) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || characterIndex >= scene->GetCharCount()) return;
  scene->SaveUndo(1);
  scene->SaveUndo(10);
  Script_LoopProgressionBar& clock = open.Clock();
  // A loop that plays goes on, but as a recording; one that stands is left standing.
  if (clock.previewing || clock.recording) {
    clock.previewing = false;
    clock.recording = true;
  }
  // Brings back the blend window that LeavePose or the last change to the emoji set stored.
  _loopDetente->SetDetenteWidth(cachedPoseCurveSize);
  Character& head = scene->GetChar(characterIndex);
  open.SelectChar(head);
  // Read before the SetPuppetMode calls further down, since modeChanged writes this preference:
  // switching to the face stores 1 there, which would lose a stored 0.
  const bool emoji = host::Prefs().GetInt(ControlModeKey) == 0;
  puppetControls->InitializeWithCharacter(head, clock, open.Playback(), _canvasInstances.Get(),
                                          characterIndex, emoji ? Mode::emoji : Mode::face);
  // A tip's card leaves the mouth in view, which is what the user watches here.
  if (Script_TutorialDialog* dialog = Facet<TutorialControl>().GetTutorialDialog()) {
    dialog->keepClear = [this] { return WatchedMouth(); };
  }
  ScreenFrame& frame = Facet<ScreenFrame>();
  // Clears the screen before the pose's own parts are shown. Its listeners hide the emoji bar and
  // the dots, so ShowEmojiBar and ShowControls have to come later.
  frame.ShelvesOff();
  _poseToolBar->OnScreen(ButtonMoveRate);
  frame.GetCancelButton().OnScreen(ButtonMoveRate);
  frame.GetApplyButton().OnScreen(ButtonMoveRate);
  Facet<HelpVideos>().SlideHelpButtonOn();
  frame.ShowTopBar();
  Facet<EmojiBar>().ShowEmojiBar();
  // A take of the face capture starts again from asking for the camera.
  if (Script_Shelf* record = Facet<PerformanceMode>().PoseRecordShelf()) {
    for (PressHandler* press : record->Owner().GetAllInChildren<PressHandler>(engine::Among::All))
      press->Reset();
  }
  open.GetClockPanel().SetActive(true);
  clock.SetTimerMode(emoji ? Script_LoopProgressionBar::timeMode::simple
                           : Script_LoopProgressionBar::timeMode::full);
  // The Eye button starts from the face set, to which a touch on a dot leads from the emoji; the
  // emoji set keeps the dots that it finds, so it shows those.
  _handleSet = Mode::face;
  ShowHandleSetOnEyeButton();
  puppetControls->SetPuppetMode(Mode::face);
  if (emoji) puppetControls->SetPuppetMode(Mode::emoji);
  // Reads controlMode to find the stored choice, so it has to follow the mode changes above.
  SetMirrorModeButton();
  puppetControls->ShowControls();
  // From here UpdatePose and the emoji bar's Slide run each frame and the puppet may take touches,
  // so the character, the mode and the controls have to be in place.
  Facet<ScreenFrame>().SetUIState(UIStates::Pose);
  if (Facet<ScreenUser>().HasCloud()) Facet<ScreenUser>().Cloud<CloudEvents>().EventPose();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  frame.SetTitle("pose");
}

// The window's width is kept only if the detente is in its Pose state. As a pointer it has another
// width, and storing that would overwrite the one saved by modeChanging.
void PoseScreen::LeavePose() {
  if (_loopDetente->GetDetenteState() == Script_TrackDetente::detenteStates::Pose)
    cachedPoseCurveSize = _loopDetente->GetDetenteWidth();
  puppetControls->HideMainSelectionHandle();
  puppetControls->HidePreviewCurves();
  if (puppetControls->plotterX) puppetControls->plotterX->Owner().SetActive(false);
}

void PoseScreen::SetDetenteToPointer() {
  _loopDetente->SetDetenteState(Script_TrackDetente::detenteStates::Pointer);
}

void PoseScreen::UpdatePose() {
  // The graphs stand on the timeline's bar, in the middle of the screen's width.
  const Vec3 bar = Facet<OpenScene>().Clock().Owner().Position();
  _curveArea->SetPosition({0, bar.y, 0});
  // With the length panel open the tracks may be about to change size, so neither they nor the
  // puppet are touched until it closes.
  if (_loopLengthField->IsActiveSelf()) return;
  // Goes before the puppet's update, so that the update meets a clock and tracks of one length.
  CheckForDurationMismatch();
  puppetControls->UpdatePuppetControls();
  // A button, or the timeline, holds the touch only until the finger lifts.
  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  if (buttons.IsButtonPressed() && !AnyFingerDown()) buttons.HoldTouch(false);
}

// Goes round from face to tongue to eyes and back to face. From the emoji it counts from the set
// that the button shows: with _handleSet at face, the first press leads to the tongue.
void PoseScreen::PuppetToggleEyeMode() {
  Facet<TutorialControl>().RunTutorialOnce("controlSet");
  Mode from = puppetControls->controlMode;
  // From the emoji, the button goes on from the set that it shows.
  if (from == Mode::emoji) from = _handleSet;
  const Mode next = from == Mode::face     ? Mode::tongue
                    : from == Mode::tongue ? Mode::eyes
                                           : Mode::face;
  // Set before SetPuppetMode, because the puppet can ask for it through host.handleSet during the
  // change.
  _handleSet = next;
  puppetControls->SetPuppetMode(next);
  Facet<OpenScene>().Clock().SetTimerMode(Script_LoopProgressionBar::timeMode::full);
  ShowHandleSetOnEyeButton();
  SetMirrorModeButton();
  host::Prefs().SetInt(ControlModeKey, 1);
}

// Goes by _handleSet and not by controlMode, so that in the emoji set the button still names the
// dots that are on screen.
void PoseScreen::ShowHandleSetOnEyeButton() {
  if (!_eyeButton) return;
  const Mode set = _handleSet;
  const char* icon = set == Mode::face ? "face" : set == Mode::eyes ? "visibility" : "mood";
  _eyeButton->Owner().Require<ui::Image>().sprite = ui::Sprite::Icon(icon);
  const char* name = set == Mode::face ? "Face" : set == Mode::eyes ? "Eyes" : "Tongue";
  if (auto* label = _eyeButton->Owner().FindDescendant("Label"))
    label->Require<ui::Text>().text = Localizer::LocalizeString(name);
}

// Besides being a name, the result completes the MirrorMode key, so a change of wording here
// starts a new stored value for that set.
std::string PoseScreen::GetControlModeString() const {
  switch (puppetControls->controlMode) {
    case Mode::face:
      return Localizer::LocalizeString("Face");
    case Mode::tongue:
      return Localizer::LocalizeString("Tongue");
    case Mode::eyes:
      return Localizer::LocalizeString("Eyes");
    case Mode::emoji:
      break;
  }
  return "Emoji";
}

void PoseScreen::SetMirrorModeButton() {
  const Mode mode = puppetControls->controlMode;
  // Until the user has chosen, the eyes and the tongue start mirrored, and the face and the emoji
  // do not.
  const int fallback = mode == Mode::eyes || mode == Mode::tongue ? 1 : 0;
  const bool on =
      host::Prefs().GetInt(std::string(MirrorModeKey) + GetControlModeString(), fallback) == 1;
  if (_mirrorButton) _mirrorButton->SetState(on);
  // Button and puppet are set from the same value, as the click handler that otherwise passes it
  // on need not run here.
  puppetControls->mirrorMode =
      on ? PuppetControls::MirrorMode::on : PuppetControls::MirrorMode::off;
}

void PoseScreen::PuppetToggleMirror(bool on) {
  Facet<TutorialControl>().RunTutorialOnce("mirror");
  puppetControls->mirrorMode =
      on ? PuppetControls::MirrorMode::on : PuppetControls::MirrorMode::off;
  // Stored under the key of the present set alone, so mirroring the face leaves the choice for the
  // eyes as it was.
  host::Prefs().SetInt(std::string(MirrorModeKey) + GetControlModeString(), on ? 1 : 0);
}

void PoseScreen::PuppetToggleRecord() {
  if (GetUIState() == UIStates::Pose && puppetControls->controlMode != Mode::emoji) {
    Facet<TutorialControl>().RunTutorialOnce("pause");
  }
  puppetControls->ToggleRecord();
}

// Tells whether the control that the tutorial step waits for is one of the dots, by comparing
// names. With no puppet controls or no dot of that name it is false, and takesTouches then keeps
// the touches from the puppet.
bool PoseScreen::StepAwaitsDot() const {
  const std::string& awaited = Facet<ButtonDispatch>().Tutorial().progressionControl;
  return puppetControls && std::ranges::any_of(puppetControls->GetControlHandles(),
                                               [&](const engine::Ref<ControlHandle>& dot) {
                                                 return dot && dot->Owner().Name() == awaited;
                                               });
}

void PoseScreen::CountPoseTouchForTutorials() {
  // The interactive tutorial goes on once the user has tried the dots a few times.
  constexpr int TurnOnAnimationTouches = 3, HaveFunTouches = 6;
  TutorialControl& tutorials = Facet<TutorialControl>();
  // Counted before the variant is looked at, so the count goes on in all of them. The tips compare
  // for equality and thus come at the third and the sixth touch, not at each one after.
  const int touches = tutorials.CountPoseTouch();
  if (Tuner::Data.AnimTut != "PoseVidInteractive") return;
  if (touches == TurnOnAnimationTouches) tutorials.RunTutorialOnce("turnOnPoseAnimation");
  if (touches == HaveFunTouches) tutorials.RunTutorialOnce("haveFunAnimating");
}

void PoseScreen::LoopTogglePlay() {
  Facet<StudioCaptions>().DeselectText();
  Script_LoopProgressionBar& clock = Facet<OpenScene>().Clock();
  clock.previewing = !clock.previewing;
  // Only a start turns the detente into a pointer; a pause leaves it as it is.
  if (clock.previewing) _loopDetente->SetDetenteState(Script_TrackDetente::detenteStates::Pointer);
}

void PoseScreen::PuppetControlReset() {
  puppetControls->ResetControls();
  // After the reset, whose undo step brings the button that the last tip points at.
  Facet<TutorialControl>().RunTutorialOnce("reset");
  // After the undo step, whose snapshot would leave the scene looking saved.
  Facet<StudioFlow>().SetSceneDirty();
  if (GetUIState() == UIStates::Pose) {
    // Run at once, so that the reset shows in this frame. The hold that follows keeps the finger
    // still on the button from moving a dot, and UpdatePose ends it when the finger lifts.
    puppetControls->UpdatePuppetControls();
    Facet<ButtonDispatch>().HoldTouch(true);
  }
}

void PoseScreen::OpenTimeField() {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  if (GetUIState() == UIStates::Pose) Facet<TutorialControl>().RunTutorialOnce("lengthPose");
  _loopLengthField->SetActive(true);
  // The format drops needless zeros: a length of 2 shows as 2 and not as 2.000000, and 1.5 stays
  // 1.5.
  _loopLengthInput->SetText(fmt::format("{:g}", scene->GetAnimationLoopLength()));
  Facet<OpenScene>().SetTimelinePause();
  if (GetUIState() == UIStates::Pose) puppetControls->HideControls();
}

// Undoes what OpenTimeField did: the timeline, paused there, goes on, and in the Pose state the
// dots come back.
void PoseScreen::CloseTimeField() {
  _loopLengthField->SetActive(false);
  Facet<OpenScene>().SetTimelineContinue();
  if (GetUIState() == UIStates::Pose) puppetControls->ShowControls();
}

void PoseScreen::EnterNewLoopLength(std::string_view text) {
  OpenScene& open = Facet<OpenScene>();
  Script_LoopProgressionBar& clock = open.Clock();
  // The place in the loop is taken as a fraction before the length changes. At 1.5 s of a 3 s loop
  // it is 0.5, so a new length of 4 s puts the time at 2 s.
  const float along = std::clamp(clock.time / clock.loopLength, 0.0f, 1.0f);
  const std::optional<float> seconds =
      ParseLoopLength(text, open.IsSwitchOn(OpenScene::Switch::timeLimit));
  if (!seconds) {
    Facet<ScreenDialogs>().GetQuickMessage().SetMessage("validLoopLengths");
  } else {
    // The captions are scaled first, while clock.loopLength still holds the old length;
    // ResizeSceneLoopLength sets the clock up anew.
    Facet<StudioCaptions>().ScaleTextTimes(clock.loopLength, *seconds);
    ResizeSceneLoopLength(*seconds);
    clock.time = along * *seconds;
    // Uses the clock's new sample count, so it has to follow the resize.
    puppetControls->ResizeTrackArrays(clock.GetLoopSampleCount());
    open.MarkUnsaved();
  }
  // The panel closes for a refused text too; the message is shown and the old length stays.
  CloseTimeField();
  if (GetUIState() == UIStates::Pose) StudioUndo::AddUndo();
}

// Sets the length in the scene first, as the tracks take theirs from it, and starts the clock anew
// at the end. Each head has to be resized: one left with a shorter track would have
// CheckForDurationMismatch cut the whole loop down to it.
void PoseScreen::ResizeSceneLoopLength(float seconds) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  scene->SetAnimationLoopLength(seconds);
  for (const auto& head : scene->GetCharList())
    head->CreateAnimControlTracks(scene->GetLoopLength(), false);
  open.Clock().InitializeForNewScene(*scene);
  scene->SetModified();
}

// Makes the loop as long as the shortest track in the scene, measured by the first track of each
// head. With a clock of 90 samples and heads of 90 and 60, the loop becomes 60. It runs each frame
// while posing, and the playback calls it too, so the usual case, where the lengths agree, returns
// early.
void PoseScreen::CheckForDurationMismatch() {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || scene->GetCharCount() == 0) return;
  // Larger than any expected track; there is at least one head, so the loop below replaces it.
  int shortest = 99999;
  for (int i = 0; i < scene->GetCharCount(); ++i) {
    Character& head = scene->GetChar(i);
    const auto& tracks = head.GetControlTracks();
    // A track of 29 samples is remade and one of 30 is kept. The length is read again afterwards,
    // from the new tracks.
    if (tracks.empty() || std::ssize(tracks.front().animTrack) < ShortestTrack) {
      Log::Info("Character Number: {} has either a null track or animtrack length of less than 30",
                i);
      head.CreateAnimControlTracks(DefaultTrackLength, true);
    }
    shortest =
        std::min(shortest, static_cast<int>(head.GetControlTracks().front().animTrack.size()));
  }
  Script_LoopProgressionBar& clock = open.Clock();
  const int samples = clock.GetLoopSampleCount();
  if (shortest == samples) return;
  Log::Info("An animation had length of {} in a scene with anim length of {}", shortest, samples);
  if (const auto& sceneId = scene->GetCreatorSceneId())
    Log::Info("This happened in sceneId: {}", *sceneId);
  // Each track was either long enough or has just been remade, so this is reached only if the
  // remade ones are still too short. The error is reported and the loop keeps its length.
  if (shortest < ShortestTrack) {
    return QV::Report::Error(
        fmt::format("Character playback attemping to play scene shorter than 1 "
                    "second in duration: {}frames",
                    shortest),
        "AnimTooShort");
  }
  // The scene takes the new count first, since the clock then reads its length from the scene.
  scene->SetLoopLengthFromCount(shortest);
  clock.InitializeForNewScene(*scene);
}
