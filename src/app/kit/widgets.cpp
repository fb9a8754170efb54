/*
 * Builds the app's controls as trees of nodes, the larger from the smaller: Photo starts from
 * Shape, Icon from Photo, and the buttons use Icon. The builders keep no state; what must live on
 * sits in components of the built objects. Where a look follows a state, Transition polls that
 * state each frame and writes the look. Shapes and labels let touches through, so that the control
 * around them gets the touch.
 */
#include "app/kit/widgets.h"

#include <cmath>

#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace kit {
namespace {

using engine::Ref;
using ui::Insets;
namespace Align = ui::Align;

constexpr Vec2 SwitchSize{96, 56};
// Leaves a rim of (56 - 40) / 2 = 8 around the knob, at the ends of the switch too.
constexpr float SwitchKnobSize = 40;
constexpr float SliderTrackHeight = 8;
constexpr float SliderKnobSize = 40;
constexpr Vec2 ToolButtonSize{128, Theme::BarHeight};
/// A tool's label is small already; a long word in some languages may shrink a little further.
constexpr float ToolLabelMinSize = 18;
constexpr float FieldPadding = 24;
constexpr float FocusRingWidth = 3;

// Callers unpack it by position, so the ground must stay the first field.
struct ButtonColors {
  Color ground;
  Color ink;
};

ButtonColors ColorsOf(ButtonStyle style) {
  switch (style) {
    // clang-format off
    case ButtonStyle::Primary:   return {Theme::Accent, Theme::OnAccent};
    case ButtonStyle::Secondary: return {Theme::Raised, Theme::Ink};
    case ButtonStyle::Quiet:     return {Theme::Clear,  Theme::AccentInk};
    case ButtonStyle::Danger:    return {Theme::Danger, Theme::OnAccent};
      // clang-format on
  }
  // Reached by a value outside the enumeration. The builders and Restyle ask for the colours
  // first, so nothing has been built or recoloured by then.
  throw std::invalid_argument("There is no such button style");
}

/// Eases a control between two looks, 0 and 1. One that has just appeared takes its look at once.
class Transition final : public engine::Component {
 public:
  // `isOn` is asked and `show` is called in every LateUpdate, also once the look has settled.
  // Whatever `show` writes therefore cannot be set from elsewhere for longer than a frame.
  Transition(std::function<bool()> isOn, std::function<void(float)> show)
      : _isOn(std::move(isOn)), _show(std::move(show)) {}

 protected:
  // With no amount, the next LateUpdate starts from the target itself, so a control that is shown
  // again does not play an old change.
  void OnDisable() override { _amount.reset(); }

  void LateUpdate() override {
    const float target = _isOn() ? 1 : 0;
    // The share of the way still to go after this frame. At 60 frames a second it is exp(-20 /
    // 60), about 0.72, so a change from 0 to 1 shows 0.28, then 0.49. Two short frames give the
    // same as one long one, so the pace does not hang on the frame rate.
    const float remainder = std::exp(-Theme::SettleRate * engine::Time::UnscaledDelta());
    _amount = Lerp(target, _amount.value_or(target), remainder);
    _show(*_amount);
  }

 private:
  std::function<bool()> _isOn;
  std::function<void(float)> _show;
  std::optional<float> _amount;
};

/// A white disc that casts a shadow.
Node Knob(float size) {
  constexpr float Blur = 14;
  constexpr float Drop = 3;
  // The opposite insets shift the shadow by 3 units and leave its size as it is.
  const Node shadow = Shape("Shadow", Theme::Shadow, Theme::Round).Stretch({0, Drop, 0, -Drop});
  shadow.Find<ui::Image>().softness = Blur;
  return Box("Knob", {shadow, Shape("Disc", Theme::OnAccent, Theme::Round).Stretch()}).Size(size);
}

/// A field whose text lies `padding` inside it.
Node FramedField(std::string name, std::string placeholder, Insets padding, Vec2 alignment) {
  const Node text = Label("Text", "").Align(alignment).Stretch();
  const Node hint = Label("Placeholder", std::move(placeholder));
  hint.Tint(Theme::FaintInk).Align(alignment).Stretch().Find<ui::Text>().style.ellipsis = true;
  // Kept outside the masked view, so that the padding does not cut it off. As a Shape it lets
  // touches through to the field.
  const Node ring = Border("FocusRing", Theme::Accent, Theme::ControlRadius, FocusRingWidth);

  const Node view = Box("View", {text, hint}).With<ui::Mask>().Stretch(padding);
  const Node node = Box(std::move(name), {view, ring});
  node.Background(Theme::Raised, Theme::ControlRadius);
  auto& field = node.Object().Add<ui::InputField>(text.Find<ui::Text>(), &hint.Find<ui::Text>());
  field.caretColor = Theme::AccentInk;
  // The ring is always there, and its alpha is the amount: 0 at rest, 1 while the field is edited.
  // The lambdas outlive this function, so they hold a Ref to each component and not the local
  // nodes.
  return node.With<Transition>(
      [field = Ref(field)] { return field->IsEditing(); },
      [ring = Ref(ring.Find<ui::Image>())](float amount) { ring->color.a = amount; });
}

}  // namespace

// Things to look at

Node Label(std::string name, std::string text, const Theme::Type& type) {
  const Node node(std::move(name));
  auto& label = node.Object().Add<ui::Text>();
  label.text = std::move(text);
  // Replaces the whole style, so every setting but font and size goes back to its default. Change
  // others, such as the ellipsis, after this call.
  label.style = {.font = type.font, .size = type.size};
  return node.Tint(type.color).CatchesTouches(false);
}

Node Shape(std::string name, Color color, float cornerRadius) {
  return Node(std::move(name)).Background(color, cornerRadius).CatchesTouches(false);
}

Node Dot(std::string name, Color color, float size) {
  return Shape(std::move(name), color, Theme::Round).Size(size).Pin(ui::Align::Center).Hidden();
}

Node Photo(std::string name, ui::Sprite sprite) {
  // White, so that the sprite keeps its own colours until a caller tints it, as Icon does.
  return Shape(std::move(name), Color(1)).Edit<ui::Image>([&](ui::Image& image) {
    image.sprite = std::move(sprite);
    image.fit = ui::Fit::Cover;
  });
}

// Its size is a default: Button and IconButton set another afterwards.
Node Icon(std::string name, std::string icon, Color color) {
  return Photo(std::move(name), ui::Sprite::Icon(std::move(icon)))
      .Tint(color)
      .Size(Theme::IconSize);
}

Node Border(std::string name, Color color, float cornerRadius, float width) {
  const Node node = Shape(std::move(name), color, cornerRadius).Stretch();
  node.Find<ui::Image>().strokeWidth = width;
  return node;
}

// A radius of 1 is half the line's width of 2, which rounds its ends.
Node Divider() { return Shape("Divider", Theme::Hairline, 1).Height(Theme::LineWidth); }

// Containers

Node Card(std::string name, const Nodes& children) {
  return Column(std::move(name), children)
      .Padding(Theme::Margin)
      .Background(Theme::Surface, Theme::CardRadius);
}

Node FloatingCard(std::string name, const Nodes& children) {
  // The edge goes in before the children, so the first of them is the card's second child.
  return Card(std::move(name), {Border("Edge", Theme::Hairline, Theme::CardRadius)}).Add(children);
}

Node Scroller(std::string name, Node content) {
  // The content must carry a Stack, as a Row or Column does; its direction becomes that of the
  // scrolling.
  const ui::Direction direction = content.Object().Require<ui::Stack>().direction;
  return Box(std::move(name), {content})
      .Background(Theme::Clear)
      .With<ui::ScrollView>(direction, content.Transform());
}

// Buttons

Node Button(std::string name, std::string label, ButtonStyle style, std::string icon) {
  const auto [ground, ink] = ColorsOf(style);
  const Node node = Row(std::move(name));
  // The icon is added before the label, which puts it first in the row. Restyle finds both by
  // these names, so renaming one here would leave its colour unchanged there.
  if (!icon.empty()) node.Add({Icon("Icon", std::move(icon), ink).Size(Theme::SmallIconSize)});
  return node.Add({Label("Label", std::move(label), Theme::Action).Tint(ink).FitOneLine()})
      .Align(Align::Center)
      .Padding(Insets::Symmetric(Theme::Margin, 0))
      .Height(Theme::TouchTarget)
      .Background(ground, Theme::Round)
      .With<ui::Button>();
}

// Changes colours and nothing else. It suits what Button and RoundButton build, where the object's
// own image is the ground. In an IconButton or ToolButton that image is the icon, which would take
// the ground's colour.
void Restyle(engine::Object& button, ButtonStyle style) {
  const auto [ground, ink] = ColorsOf(style);
  button.Require<ui::Image>().color = ground;
  for (const std::string_view part : {"Icon", "Label"}) {
    engine::Object* child = button.FindDescendant(part);
    // A part may be absent: a RoundButton has no label, and a Button may have no icon.
    if (child) child->Require<ui::Graphic>().color = ink;
  }
}

Node IconButton(std::string name, std::string icon) {
  const Node node = Icon(std::move(name), std::move(icon)).Size(Theme::TouchTarget);
  // The image fills the whole touch target, and (88 - 48) / 2 = 20 on each side brings the icon
  // back to 48.
  node.Find<ui::Image>().padding = Insets::All((Theme::TouchTarget - Theme::IconSize) / 2);
  // Shape has turned touches off, so they must be turned on again for the button to get any.
  return node.CatchesTouches().With<ui::Button>();
}

Node ToolButton(std::string name, std::string icon, std::string label) {
  const Node node = IconButton(std::move(name), std::move(icon));
  // Replaces the even padding of IconButton. Of the height of 112, 16 above and 112 - 16 - 48 = 48
  // below leave the icon its 48, and the label goes into the part below.
  node.Find<ui::Image>().padding = {.top = Theme::Gap,
                                    .bottom = ToolButtonSize.y - Theme::Gap - Theme::IconSize};
  const Node text = Label("Label", std::move(label), Theme::Small)
                        .FitOneLine(ToolLabelMinSize)
                        .Align(Align::Center);
  return node.Size(ToolButtonSize.x, ToolButtonSize.y)
      .Add({text.Dock(Align::Bottom, Theme::Tight)});
}

Node RoundButton(std::string name, std::string icon, ButtonStyle style) {
  const auto [ground, ink] = ColorsOf(style);
  return Box(std::move(name), {Icon("Icon", std::move(icon), ink)})
      .Size(Theme::TouchTarget)
      .Background(ground, Theme::Round)
      .With<ui::Button>();
}

// Fields

Node Field(std::string name, std::string placeholder, std::string icon) {
  Insets padding = Insets::Symmetric(FieldPadding, Theme::Tight);
  // Makes room for the icon that is pinned below: 24 + 40 + 16 = 80 from the left edge to the
  // text.
  if (!icon.empty()) padding.left += Theme::SmallIconSize + Theme::Gap;

  const Node node = FramedField(std::move(name), std::move(placeholder), padding, Align::Left);
  // Kept to one line, so that a long hint ends in an ellipsis and does not run on below.
  node.Find<ui::InputField>().placeholder->style.wraps = false;
  if (!icon.empty()) {
    node.Add({Icon("Icon", std::move(icon), Theme::FaintInk)
                  .Size(Theme::SmallIconSize)
                  .Pin(Align::Left, {FieldPadding, 0})});
  }
  return node.Height(Theme::TouchTarget);
}

Node TextArea(std::string name, std::string placeholder, int lines) {
  const Node node = FramedField(std::move(name), std::move(placeholder), Insets::All(FieldPadding),
                                Align::TopLeft);
  auto& field = node.Find<ui::InputField>();
  field.lineMode = ui::LineMode::Multiple;
  const ui::TextStyle& style = field.label->style;
  // Three lines of size 30 at a line height of 1.2 take 108, and 48 of padding makes 156. Rounding
  // up keeps a fraction from cutting into the last line.
  return node.Height(std::ceil(lines * style.size * style.lineHeight) + 2 * FieldPadding);
}

// Values

Node Switch(std::string name, bool on) {
  const Node knob = Knob(SwitchKnobSize);
  const Node track = Shape("Track", Theme::Track, Theme::Round).Size(SwitchSize.x, SwitchSize.y);
  // The node is 88 high and the track 56, so a touch just above or below the track still counts.
  const Node node = Box(std::move(name), {track, knob}).Size(SwitchSize.x, Theme::TouchTarget);

  auto& toggle = node.Background(Theme::Clear).Object().Add<ui::Toggle>();
  // Set before the first LateUpdate, so a switch that is built on shows so at once and does not
  // slide there.
  toggle.SetOn(on);
  return node.With<Transition>(
      [toggle = Ref(toggle)] { return toggle->IsOn(); },
      [knob = Ref(knob.Transform()), track = Ref(track.Find<ui::Image>())](float amount) {
        // The knob's centre runs from -20 to 20, as (0 - 0.5) x (96 - 56) = -20.
        knob->SetAnchoredPosition({(amount - 0.5f) * (SwitchSize.x - SwitchSize.y), 0});
        track->color = Lerp(Theme::Track, Theme::Accent, amount);
      });
}

Node Slider(std::string name, float value, float min, float max) {
  // The knob's centre stops short of the ends of the groove, so that all of it stays inside.
  constexpr float Overhang = SliderKnobSize / 2;
  const Node groove = Shape("Groove", Theme::Track, Theme::Round);
  const Node fill = Shape("Fill", Theme::Accent, Theme::Round).Stretch({.left = -Overhang});
  const Node knob = Knob(SliderKnobSize);
  const Node track = Box("Track", {groove.Stretch(Insets::Symmetric(-Overhang, 0)), fill, knob});
  // Insets of (88 - 8) / 2 = 40 above and below leave the track its height of 8. In a slider 400
  // wide it runs from 20 to 380, and the groove's negative insets take that back to the full
  // width.
  track.Stretch(Insets::Symmetric(Overhang, (Theme::TouchTarget - SliderTrackHeight) / 2));
  const Node node = Box(std::move(name), {track}).Height(Theme::TouchTarget);

  auto& slider = node.Background(Theme::Clear).Object().Add<ui::Slider>();
  slider.track = track.Transform();
  slider.fill = fill.Transform();
  slider.knob = knob.Transform();
  slider.min = min;
  slider.max = max;
  // Comes last, once the range and the parts that show the value are in place.
  slider.SetValue(value);
  return node;
}

}  // namespace kit
