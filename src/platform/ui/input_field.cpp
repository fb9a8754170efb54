#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/host/desktop.h"
#include "platform/ui/painter.h"

namespace ui {
namespace {

using engine::Key;
using Step = TextEditor::Step;
using Towards = TextEditor::Towards;

constexpr float CaretWidth = 3;
constexpr float UnderlineWidth = 2;
constexpr float BlinkPeriod = 1;
constexpr float SelectionAlpha = 0.35f;

/// The stop nearest to a point of the layout, on the nearest line.
std::size_t NearestOffset(const TextLayout& lines, Vec2 point) {
  const auto distance = [&](const TextLayout::Stop& stop) {
    const Vec2 away = glm::abs(stop.position + Vec2(0, lines.lineHeight / 2) - point);
    return std::pair(away.y, away.x);
  };
  return std::ranges::min_element(lines.stops, {}, distance)->offset;
}

Vec2 PositionOf(const TextLayout& lines, std::size_t offset) {
  const auto stop = std::ranges::lower_bound(lines.stops, offset, {}, &TextLayout::Stop::offset);
  return (stop == lines.stops.end() ? lines.stops.back() : *stop).position;
}

/// One box for each character of a range of the text.
std::vector<Rect> BoxesOf(const TextLayout& lines, std::size_t start, std::size_t end) {
  std::vector<Rect> boxes;
  for (std::size_t i = 1; i < lines.stops.size(); ++i) {
    const auto& [offset, from] = lines.stops[i - 1];
    if (offset < start || offset >= end) continue;
    const Vec2 to = lines.stops[i].position;
    const float right = to.y == from.y ? to.x : std::max(from.x, lines.bounds.Max().x);
    boxes.push_back({from.x, from.y, right - from.x, lines.lineHeight});
  }
  return boxes;
}

}  // namespace

/// Knows the field that is being edited, and hands it the keyboard.
class InputField::Focus {
 public:
  static Focus& Current() { return engine::World::Current().Service<Focus>(); }

  Focus() {
    EventSystem::Current().onAnyPress.Add([](const PointerEvent& event) {
      InputField* field = Editing();
      if (field && event.pressed != &field->Owner()) field->EndEditing();
    });
    engine::World::Current().onInput.Add(&Focus::DeliverKeys);
  }

  engine::Ref<InputField> field;

 private:
  static void DeliverKeys() {
    const auto keys = engine::Input::Current().Keyboard();
    // A copy, since a field takes Escape out of the list.
    for (const engine::KeyboardEvent& key : std::vector(keys.begin(), keys.end())) {
      const engine::Ref field(Editing());
      if (!field) return;
      field->_lastActivity = engine::Time::Unscaled();
      std::visit([&](const auto& event) { field->Handle(event); }, key);
      if (field) field->Show();
    }
  }
};

/// The caret, the selection and the line under a composition, on the label's object.
class InputField::Marks final : public Graphic {
 public:
  explicit Marks(InputField& field) : _field(field) { catchesTouches = false; }

  void Paint(Painter& painter) const override {
    if (!_field || !_field->IsEditing()) return;
    const InputField& field = *_field;
    const TextEditor& editor = field._editor;
    const auto mark = [&](Rect box, float alpha) {
      const Vec2 corner = box.Min() + field.label->LayoutOrigin();
      painter.Box(Rect::FromCorners(corner, corner + box.Size()),
                  field.caretColor * Color(1, 1, 1, alpha));
    };

    for (Rect box : BoxesOf(field.Lines(), editor.SelectionStart(), editor.SelectionEnd())) {
      mark(box, SelectionAlpha);
    }
    const std::size_t compositionEnd = editor.Caret() + field._composition.size();
    for (Rect box : BoxesOf(field.Lines(), editor.Caret(), compositionEnd)) {
      mark({box.x, box.y, box.width, UnderlineWidth}, 1);
    }
    const float blink = std::fmod(engine::Time::Unscaled() - field._lastActivity, BlinkPeriod);
    if (!editor.HasSelection() && blink < BlinkPeriod / 2) mark(field.CaretRect(), 1);
  }

 private:
  engine::Ref<InputField> _field;
};

void InputField::OnAttach() {
  Element::OnAttach();
  label->Owner().Add<Marks>(*this);
  EventTrigger& trigger = EventTrigger::Of(Owner());
  trigger.onDown.Add(this, &InputField::OnPress);
  trigger.onDrag.Add(this, &InputField::OnDrag);
}

// Editing

InputField* InputField::Editing() { return Focus::Current().field.Get(); }

void InputField::BeginEditing() {
  if (IsEditing()) return;
  if (InputField* other = Editing()) other->EndEditing();
  if (!IsActive()) return;

  Focus::Current().field = this;
  _lastActivity = engine::Time::Unscaled();
  _editor.MoveTo(GetText().size());
  Show();
}

void InputField::EndEditing() {
  if (!IsEditing()) return;
  Focus::Current().field = nullptr;
  Insert(std::exchange(_composition, {}));
  Show();
  onEndEdit(std::string(GetText()));
}

void InputField::SetText(std::string_view text) {
  if (text == GetText()) return;
  _editor.SetText(text);
  Show();
}

void InputField::Insert(std::string_view text) {
  _editor.Insert(
      text, {std::min(characterLimit, MaxCharacters), lineMode == LineMode::Multiple, accepts});
}

// Pointer

void InputField::OnPress(const PointerEvent& event) {
  BeginEditing();
  if (!IsEditing() || !_composition.empty()) return;
  _lastActivity = engine::Time::Unscaled();
  _editor.MoveTo(OffsetAt(event.position));
}

void InputField::OnDrag(const PointerEvent& event) {
  if (IsEditing() && _composition.empty()) _editor.MoveTo(OffsetAt(event.position), true);
}

std::size_t InputField::OffsetAt(Vec2 screenPoint) const {
  const Vec2 local = label->Transform().ScreenToLocal(screenPoint);
  return NearestOffset(Lines(), local - label->LayoutOrigin());
}

// Keyboard

void InputField::Handle(const engine::TextTyped& typed) {
  _composition.clear();
  Insert(typed.text);
}

void InputField::Handle(const engine::TextComposed& composed) {
  _composition = ToValidUtf8(composed.text);
  if (!_composition.empty() && _editor.HasSelection()) _editor.Erase(Towards::End, Step::Character);
}

void InputField::Handle(const engine::KeyPress& press) {
  if (press.key == Key::Escape) engine::Input::Current().Consume(Key::Escape);
  if (!_composition.empty()) {
    // The keys are the input method's while it composes.
    if (press.key == Key::Escape) _composition.clear();
    return;
  }

  const Step step = press.control ? Step::Word : Step::Character;
  const float far = press.control ? Unbounded : 0;
  switch (press.key) {
    // clang-format off
    case Key::Escape:
    case Key::Tab:       return EndEditing();
    case Key::Enter:     return lineMode == LineMode::Multiple ? Insert("\n") : Submit();
    case Key::Backspace: return _editor.Erase(Towards::Start, step);
    case Key::Delete:    return _editor.Erase(Towards::End, step);
    case Key::Left:      return _editor.Move(Towards::Start, step, press.shift);
    case Key::Right:     return _editor.Move(Towards::End, step, press.shift);
    case Key::Up:        return MoveInLines({0, Lines().lineHeight}, press.shift);
    case Key::Down:      return MoveInLines({0, -Lines().lineHeight}, press.shift);
    case Key::Home:      return MoveInLines({-Unbounded, far}, press.shift);
    case Key::End:       return MoveInLines({Unbounded, -far}, press.shift);
    case Key::SelectAll: return _editor.SelectAll();
    case Key::Copy:      return static_cast<void>(Copy());
    case Key::Cut:       return Copy() ? _editor.Erase(Towards::End, step) : void();
    case Key::Paste:     return Insert(host::CurrentDesktop().ClipboardText().value_or(""));
      // clang-format on
  }
}

void InputField::Submit() {
  const std::string text = GetText();
  EndEditing();
  onSubmit(text);
}

bool InputField::Copy() const {
  return _editor.HasSelection() && host::CurrentDesktop().CopyText(_editor.Selection());
}

void InputField::MoveInLines(Vec2 distance, bool selecting) {
  _editor.MoveTo(NearestOffset(Lines(), CaretRect().Center() + distance), selecting);
}

// Showing

void InputField::LateUpdate() {
  label->style.wraps = lineMode != LineMode::Single;
  // The label may have changed its size or its style.
  if (IsEditing()) Show();
}

void InputField::Show() {
  label->text = std::string(GetText()).insert(_editor.Caret(), _composition);
  label->style.wraps = lineMode != LineMode::Single;
  if (placeholder) placeholder->SetEnabled(label->text.empty());

  if (IsEditing()) {
    ScrollToCaret();
  } else {
    label->scroll = {};
  }
  if (std::exchange(_reported, GetText()) != GetText()) onValueChanged(std::string(GetText()));
}

void InputField::ScrollToCaret() {
  const Vec2 size = label->Transform().Size();
  const Rect view{0, -size.y, size.x, size.y};
  const Rect text =
      Rect::FromCorners(Lines().bounds.Min(), Lines().bounds.Max() + Vec2(CaretWidth, 0));
  const Rect caret = CaretRect();

  // Along the lines for a single one, across them otherwise.
  const int axis = lineMode == LineMode::Single ? 0 : 1;
  float scroll = 0;
  if (text.Size()[axis] > size[axis]) {
    const Vec2 least = glm::max(view.Max() - text.Max(), view.Min() - caret.Min());
    const Vec2 most = glm::min(view.Min() - text.Min(), view.Max() - caret.Max());
    scroll = std::min(std::max(label->scroll[axis], least[axis]), most[axis]);
  }
  label->scroll = {};
  label->scroll[axis] = scroll;
}

const TextLayout& InputField::Lines() const {
  return _lines.Get(label->text, label->style, label->Transform().Size());
}

Rect InputField::CaretRect() const {
  const Vec2 corner = PositionOf(Lines(), _editor.Caret() + _composition.size());
  return {corner.x, corner.y, CaretWidth, Lines().lineHeight};
}

Rect InputField::CaretScreenRect() const {
  if (!IsEditing()) return label->Transform().ScreenRect();
  const auto toScreen = [this](Vec2 point) {
    return WorldToScreen(label->Owner().TransformPoint({point + label->LayoutOrigin(), 0}));
  };
  const Vec2 a = toScreen(CaretRect().Min());
  const Vec2 b = toScreen(CaretRect().Max());
  return Rect::FromCorners(glm::min(a, b), glm::max(a, b));
}

}  // namespace ui
