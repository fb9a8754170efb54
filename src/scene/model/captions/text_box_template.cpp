// How a caption's box is built, and how it looks.
#include "scene/model/captions/text_box_mover.h"

namespace {

constexpr Vec2 FirstSize{320, 96};
constexpr float FrameMargin = 8;
constexpr Color Dark = Rgb(0x0F1013);

// Both labels take this one style, so the placeholder and the caption are laid out alike.
constexpr ui::TextStyle Letters{.font = ui::Font::Caption,
                                .size = 300,
                                .alignment = ui::Align::Center,
                                .lineHeight = 1.1f,
                                .bestFit = true,
                                .minSize = 4};

template <class Graphic>
Graphic& AddFilling(engine::Object& parent, std::string name, float inset = 0) {
  Graphic& graphic = parent.CreateChild(std::move(name)).Add<Graphic>();
  graphic.Transform().Stretch(ui::Insets::All(inset));
  // Fillings let touches through by default; AddFrame switches this back on for the one that
  // carries the mover.
  graphic.catchesTouches = false;
  return graphic;
}

ui::Text& AddLabel(engine::Object& box, std::string name) {
  auto& label = AddFilling<ui::Text>(box, std::move(name));
  label.style = Letters;
  label.outline = ui::Text::Outline{};
  label.shadow = {.color = {0, 0, 0, 0.75f}};
  return label;
}

ui::Image& AddFrame(engine::Object& box) {
  // A negative inset makes the frame larger than its parent: a box of 320 by 96 gets a frame of
  // 336 by 112.
  auto& frame = AddFilling<ui::Image>(box, "SelectBox", -FrameMargin);
  frame.catchesTouches = true;
  // Alpha 0 keeps the frame invisible at first, while its touches stay switched on.
  frame.color = {1, 1, 1, 0};
  frame.strokeWidth = 2.5f;
  frame.cornerRadius = FrameMargin;
  return frame;
}

Script_TextBoxResizer& AddResizer(engine::Object& box) {
  constexpr float Side = Script_TextBoxResizer::HandleSize;
  engine::Object& handle = box.CreateChild("ResizeButton");
  handle.SetActive(false);

  auto& disc = handle.Add<ui::Image>();
  disc.Transform().SetAnchors(ui::Align::BottomRight, ui::Align::BottomRight);
  // The same margin by which the frame stands outside the box, so the handle goes with the frame's
  // corner and not with the text's.
  disc.Transform().SetAnchoredPosition({FrameMargin, -FrameMargin});
  disc.Transform().SetSize(Vec2(Side));
  // With Side at 60 the padding is 6 and the touch margin 15; the icon, inset by 15 on each side,
  // is 30 across.
  disc.padding = ui::Insets::All(Side / 10);
  disc.cornerRadius = Side;
  disc.touchMargin = Side / 4;

  auto& arrows = AddFilling<ui::Image>(handle, "Icon", Side / 4);
  arrows.sprite = ui::Sprite::Icon("zoom_out_map");
  arrows.color = Dark;
  return handle.Add<Script_TextBoxResizer>();
}

ui::Image& AddHighlight(engine::Object& box) {
  auto& bar = box.CreateChild("TimelineHighlight").Add<ui::Image>();
  bar.catchesTouches = false;
  bar.cornerRadius = FrameMargin;
  // Only the image is switched off. The bar's object stays active, unlike the handle's.
  bar.SetEnabled(false);
  return bar;
}

void BuildBox(engine::Object& box) {
  ui::RectTransform::Of(box).SetSize(FirstSize);
  ui::Text& placeholder = AddLabel(box, "Placeholder");
  ui::Text& text = AddLabel(box, "Text");
  ui::Image& frame = AddFrame(box);

  auto& mover = frame.Owner().Add<Script_TextBoxMover>();
  mover.text = text;
  mover.placeholderText = placeholder;
  mover.frame = frame;
  mover.resizer = AddResizer(box);
  mover.timelineHighlight = AddHighlight(box);
  // The mover reaches the box through this field: Box() follows inputField, so nothing that places
  // or sizes the caption may run before it is assigned.
  mover.inputField = box.Add<ui::InputField>(text, &placeholder);
  mover.inputField->lineMode = ui::LineMode::Wrapped;
  // One colour for the caret and for the frame during typing.
  mover.textEntryColor = mover.inputField->caretColor = Rgb(0xA99DFF);
  mover.placeholderTextColor = placeholder.color = {1, 1, 1, 0.7f};
}

}  // namespace

const engine::Template& Script_TextBoxMover::Template() {
  // Made on the first call and kept, so every caller gets the same template.
  static const engine::Template source{"MemeText", BuildBox};
  return source;
}
