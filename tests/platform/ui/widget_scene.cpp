/*
 * Builds a screen of widgets whose handlers report what the user does. The free functions make the
 * parts that are there to be seen; WidgetScene arranges them in a column when it is attached and
 * adds the controls that respond. While building, it binds the result labels to its fields, and
 * the handlers later write to these through Report, which also logs the change. Buttons, sliders
 * and drags arrive as callbacks, whereas Escape and the two-finger pinch are polled in Update.
 */
#include "tests/platform/ui/widget_scene.h"

#include <cmath>

#include "app/kit/widgets.h"
#include "platform/base/maths.h"
#include "platform/ui/animation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/line.h"

namespace {

using namespace kit;
using engine::Ref;
using ui::Insets;
namespace Align = ui::Align;

/// A sun over a hill, so that a flipped or squashed picture shows.
ui::Sprite Landscape(Color sky, Color horizon) {
  Picture picture(192, 128);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Row 0 is the bottom of the picture, so the horizon's color lies low and turns into the
      // sky's by row 110. The blend factors here leave the range 0 to 1 by far, and the drawing
      // counts on Lerp to hold them within it.
      Color color = Lerp(horizon, sky, y / 110.0f);
      // A disc of radius 18 with an edge one pixel soft: at a distance of 17 the factor is 1, at
      // 17.5 a half, at 18 zero. It sits off center, which gives a mirrored picture away.
      color = Lerp(color, Rgb(0xFFF3C4), 18 - glm::distance(Vec2(x, y), Vec2(118, 76)));
      // The hill's outline waves between rows 24 and 48. At x = 0 it is fully opaque up to row 35
      // and gone at row 36.
      color = Lerp(color, Rgb(0x241B45), 36 + 12 * std::sin(x / 26.0f) - y);
      const glm::u8vec4 bytes = color * 255.0f;
      picture.At(x, y) = {bytes.r, bytes.g, bytes.b, 255};
    }
  }
  return {.texture = std::make_shared<render::Texture>(std::move(picture))};
}

Node Scripts() {
  return Card("Scripts",
              {Label("Latin", "Voilà, grüße, ¡mañana! 😀 🎉 👍🏽"),
               Label("Cyrillic", "Оживите лица на фотографии"),
               Label("Chinese", "让照片里的面孔动起来"),
               Label("Japanese", "写真の顔に命を吹き込もう"),
               Label("Long", "A line that is much too long for its card has to end in an ellipsis",
                     Theme::Note)
                   .OneLine()})
      .Spacing(Theme::Tight);
}

Node Caption() {
  return Label("Caption", "BEST FIT").Edit<ui::Text>([](ui::Text& text) {
    // The size is the upper limit for best fit, which picks a smaller one where the box demands
    // it.
    text.style = {
        .font = ui::Font::Caption, .size = 90, .alignment = Align::Bottom, .bestFit = true};
    text.outline = ui::Text::Outline{.width = 3};
    text.shadow = ui::Text::Shadow{.offset = {0, -4}};
  });
}

Node Pictures() {
  constexpr float Side = 160;
  const ui::Sprite dusk = Landscape(Rgb(0x4A3AC9), Rgb(0xFF8A65));
  const ui::Sprite noon = Landscape(Rgb(0x1E88E5), Rgb(0x9FF0E0));
  // The poster takes the width that the two square pictures leave. Its caption is stretched over
  // it with insets, and that is the box the best fit works in.
  return Row("Pictures", {Photo("Poster", dusk)
                              .Rounded(Theme::CardRadius)
                              .Height(Side)
                              .Grow()
                              .Add({Caption().Stretch(Insets::Symmetric(Theme::Wide, Theme::Gap))}),
                          Photo("Avatar", noon).Rounded(Theme::Round).Size(Side),
                          Photo("Emoji", ui::Sprite::Emoji("🤩")).Size(Side)});
}

Node Spinner() {
  constexpr float Thickness = 8;
  const Node arc = Border("Arc", Theme::AccentInk, Theme::Round, Thickness);
  auto& image = arc.Find<ui::Image>();
  image.fill = ui::Fill::Clockwise;
  // The animation keeps this function after Spinner has returned, so it holds its own Ref to the
  // image and not the local reference.
  const ui::Property amount = [image = Ref(image)](float value) { image->fillAmount = value; };

  auto& animation = arc.Object().Add<ui::Animation>();
  // The last key repeats the first, so the arc does not jump when the clip starts over. Half a
  // second in, the fill is 0.45, midway between 0.7 and 0.2.
  animation.Add("Breathe",
                {.tracks = {{amount, {{0, 0.7f}, {1, 0.2f}, {2, 0.7f}}}}, .loops = true});
  animation.Play();
  return Box("Spinner", {Border("Ring", Theme::Raised, Theme::Round, Thickness), arc})
      .Size(Theme::TouchTarget);
}

Node Curve() {
  constexpr int HalfWidth = 220;
  return Node("Curve").With<ui::Line>().Tint(Theme::AccentInk).Edit<ui::Line>([](ui::Line& line) {
    line.width = 5;
    // The step divides the width evenly, so the line ends exactly at 220, with 89 points in total.
    for (int x = -HalfWidth; x <= HalfWidth; x += 5) {
      line.points.emplace_back(x, 36 * std::sin(x / 24.0f) * std::cos(x / 150.0f));
    }
  });
}

Node MoreControls() {
  const auto disable = [](ui::Button& button) { button.interactable = false; };
  return Card("More",
              {Row("Progress", {Spinner(), Curve().Grow()}), TextArea("Notes", "Write a few lines"),
               Row("Styles", {Button("Delete", "Delete", ButtonStyle::Danger),
                              Button("Later", "Later", ButtonStyle::Quiet), Spacer(),
                              Button("Disabled", "Post").Edit<ui::Button>(disable)})})
      .Spacing(Theme::Margin);
}

Node Tools() {
  const Node tools = Row(
      "Tools",
      {ToolButton("CameraTool", "photo_camera", "Camera"), ToolButton("FaceTool", "face", "Faces"),
       ToolButton("TextTool", "text_fields", "Caption"), ToolButton("VoiceTool", "mic", "Voice"),
       ToolButton("CropTool", "crop", "Crop"), ToolButton("ShareTool", "share", "Share"),
       ToolButton("SettingsTool", "settings", "Settings")});
  // The row may be wider than the screen; the scroller around it gives the bar its fixed height.
  return Scroller("ToolBar", tools.Spacing(Theme::Tight)).Height(Theme::BarHeight);
}

class WidgetScene final : public engine::Component {
 protected:
  void OnAttach() override {
    Column("Screen", {Header(), Controls(), Pad(), ListHeading(), List()})
        .Padding(Insets{Theme::Margin, Theme::Tight, Theme::Margin, 0})
        .Stretch()
        .In(Owner());
  }

  void Update() override {
    const engine::Input& input = engine::Input::Current();
    // A field that is being edited uses up Escape to end the editing, so that press does not count
    // as going back.
    if (input.WasPressed(engine::Key::Escape)) GoBack();
    if (input.TouchCount() == 2) Pinch(input.Touches()[0], input.Touches()[1]);
  }

 private:
  Node Header() {
    return Row("Header",
               {RoundButton("BackButton", "arrow_back").OnClick(Call(&WidgetScene::GoBack)),
                Label("Title", "Widgets", Theme::Title).Grow(),
                Status("Backs", "Back: 0", _backLabel)})
        .Spacing(Theme::Margin)
        .Height(Theme::BarHeight);
  }

  Node Controls() {
    // The nodes are handles, kept here so that the components inside them can be found and
    // connected before the card takes them in. Being const does not stop their setters from
    // changing the widget.
    const Node slider = Slider("Slider", 50, 0, 100).Grow();
    const Node toggle = Switch("Switch");
    const Node field = Field("NameField", "Your name", "person").Width(330);
    // Whole steps keep the value in line with the label, which shows no decimals.
    slider.Find<ui::Slider>().step = 1;
    slider.Find<ui::Slider>().onValueChanged.Add(this, &WidgetScene::OnSlid);
    toggle.Find<ui::Toggle>().onValueChanged.Add(this, &WidgetScene::OnSwitched);
    field.Find<ui::InputField>().onValueChanged.Add(this, &WidgetScene::OnTyped);

    // clang-format off
    return Card("Controls", {
        Row("ButtonRow", {
            Button("ClickButton", "Click me", ButtonStyle::Primary, "touch_app")
                .OnClick(Call(&WidgetScene::Count)),
            IconButton("ResetButton", "replay").OnClick(Call(&WidgetScene::Reset)),
            Status("Clicks", "Clicks: 0", _clickLabel).Grow()}),
        Row("SliderRow", {slider, Status("Volume", "Slider: 50", _sliderLabel).Width(150)}),
        Row("SwitchRow", {toggle, Label("Name", "Watermark"),
                          Status("State", "Switch: off", _switchLabel).Grow()}),
        Row("FieldRow", {field, Status("Typed", "Typed:", _typedLabel).Grow()}),
    }).Spacing(Theme::Tight);
    // clang-format on
  }

  Node Pad() {
    const Node puck = Shape("Puck", Theme::Accent, Theme::ControlRadius).Size(Theme::TouchTarget);
    // Bind stores the puck in the field that OnDragged and Pinch move, turn and scale it through.
    puck.Add({Icon("Icon", "open_with", Theme::OnAccent)}).Bind(_puck);
    const Vec2 inset(Theme::Margin, Theme::Gap);
    const Node pad = Box(
        "Pad",
        {puck, Status("Dragged", "Dragged: 0, 0", _dragLabel).Pin(Align::BottomLeft, inset),
         Status("Pinch", "Pinch: 1.00", _pinchLabel).Pin(Align::BottomRight, inset * Vec2(-1, 1))});
    // The trigger sits on the pad rather than the puck, so a drag may begin beside the puck.
    ui::EventTrigger::Of(pad.Object()).onDrag.Add(this, &WidgetScene::OnDragged);
    // OnDragged sets no limit to the distance; the mask cuts the puck off at the pad's edge.
    return pad.Background(Theme::Surface, Theme::CardRadius).With<ui::Mask>().Height(176);
  }

  Node ListHeading() {
    return Row("ListHeading", {Label("Name", "Text and pictures", Theme::Action).Grow(),
                               Status("Scrolled", "Scrolled: 0", _scrollLabel)})
        .Padding(Insets{.top = Theme::Gap});
  }

  Node List() {
    const Node items = Column("Items", {Scripts(), Pictures(), MoreControls(), Tools()});
    const Node list = Scroller("List", items.Padding(Insets{.bottom = Theme::Margin})).Grow();
    list.Find<ui::ScrollView>().onScrolled.Add(this, &WidgetScene::OnScrolled);
    return list;
  }

  // Makes a label for a result and binds it to the reference passed in, so that a handler can
  // rewrite it later. Long results are kept to one line.
  static Node Status(std::string name, std::string text, Ref<ui::Text>& label) {
    return Label(std::move(name), std::move(text), Theme::Note)
        .Align(Align::Right)
        .OneLine()
        .Bind(label);
  }

  // Turns a method without arguments into a callback for a button. The callback holds a Ref to the
  // component and the method's address, and joins the two when it is called.
  std::function<void()> Call(void (WidgetScene::*method)()) {
    return [self = Ref(this), method] { std::invoke(method, *self); };
  }

  template <class... Args>
  static void Report(const Ref<ui::Text>& label, fmt::format_string<Args...> format,
                     Args&&... args) {
    const std::string text = fmt::format(format, std::forward<Args>(args)...);
    // The exchange puts the new text in place and returns the old one, so a result is logged only
    // when its wording changes. A reset at zero clicks logs nothing, and neither does a drag that
    // rounds to the same figures.
    if (std::exchange(label->text, text) != text) Log::Info("{}", text);
  }

  void Count() { Report(_clickLabel, "Clicks: {}", ++_clicks); }
  // The assignment inside the argument sets the counter back and passes on the zero to be shown.
  void Reset() { Report(_clickLabel, "Clicks: {}", _clicks = 0); }
  void GoBack() { Report(_backLabel, "Back: {}", ++_backs); }
  void OnSlid(float value) { Report(_sliderLabel, "Slider: {:.0f}", value); }
  void OnSwitched(bool on) { Report(_switchLabel, "Switch: {}", on ? "on" : "off"); }
  void OnTyped(const std::string& text) { Report(_typedLabel, "Typed: {}", text); }
  void OnScrolled(float offset) { Report(_scrollLabel, "Scrolled: {:.0f}", offset); }

  void OnDragged(const ui::PointerEvent& event) {
    // While a second finger is down the gesture belongs to Pinch, and the puck must not follow one
    // of the fingers as well.
    if (engine::Input::Current().TouchCount() > 1) return;
    const Vec2 distance = event.position - event.pressPosition;
    // The place is counted from the pad and the start of this drag, not from where the puck was
    // left, so a new drag brings it back to the middle first. Pressed at (100, 100) and moved to
    // (140, 88), it reports "40, -12".
    _puck->SetPosition(_puck->Parent()->Position() + Vec3(distance, 0));
    Report(_dragLabel, "Dragged: {}, {}", std::lround(distance.x), std::lround(distance.y));
  }

  void Pinch(const engine::Touch& a, const engine::Touch& b) {
    const Vec2 span = b.position - a.position;
    // The span at the moment the second finger lands is the measure for the rest of the gesture.
    if (b.phase == engine::TouchPhase::Began) _firstSpan = span;
    // A zero span has no direction, and its length would be divided by below.
    if (_firstSpan == Vec2(0)) return;

    // A span that grows from 100 to 150 pixels gives 1.50. The turn is the difference between the
    // directions of the two spans.
    const float scale = glm::length(span) / glm::length(_firstSpan);
    const float turn = std::atan2(span.y, span.x) - std::atan2(_firstSpan.y, _firstSpan.x);
    _puck->SetLocalScale(Vec3(scale));
    _puck->SetLocalRotation(Euler({0, 0, glm::degrees(turn)}));
    Report(_pinchLabel, "Pinch: {:.2f}", scale);
  }

  // Bound while OnAttach builds the screen; the handlers depend on that having happened.
  Ref<ui::Text> _clickLabel, _backLabel, _sliderLabel, _switchLabel, _typedLabel;
  Ref<ui::Text> _dragLabel, _pinchLabel, _scrollLabel;
  Ref<engine::Object> _puck;
  Vec2 _firstSpan;
  int _clicks = 0;
  int _backs = 0;
};

}  // namespace

void BuildWidgetScene() {
  render::Camera& camera = ui::CreateCamera("Main Camera");
  camera.clear = render::Clear::ColorAndDepth;
  camera.background = Theme::Ground;
  // The component goes on the canvas's own object, which is therefore the owner that OnAttach
  // builds into.
  ui::Canvas::Create("Canvas", &camera).Owner().Add<WidgetScene>();
}
