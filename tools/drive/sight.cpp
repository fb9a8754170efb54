#include "tools/drive/sight.h"

#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/text.h"

namespace drive {
namespace {

using engine::Object;

/// Less than this of a graphic, in pixels a side, is not in sight: eased moves stop just short.
constexpr float LeastVisibleSide = 2;

/// A graphic with the part of it that masks and the screen's edges leave.
struct Sighting {
  const ui::Graphic* graphic;
  Rect area;
};

/// From back to front.
std::vector<Sighting> Look() {
  std::vector<Sighting> sightings;
  const auto note = [&](const ui::Graphic& graphic, const ui::Surroundings& around) {
    const Rect whole = graphic.Transform().ScreenRect();
    const Rect area = Rect::FromCorners(glm::max(whole.Min(), around.clip.Min()),
                                        glm::min(whole.Max(), around.clip.Max()));
    if (around.alpha > 0 && std::min(area.width, area.height) >= LeastVisibleSide) {
      sightings.push_back({&graphic, area});
    }
  };
  for (const ui::Canvas* canvas : ui::Canvas::AllActive()) ui::VisitGraphics(canvas->Owner(), note);
  return sightings;
}

/// The box around what can be seen of an object and its descendants.
std::optional<Rect> VisibleArea(const Object& object, std::span<const Sighting> sightings) {
  std::optional<Rect> box;
  for (const auto& [graphic, area] : sightings) {
    if (!graphic->Owner().IsWithin(object)) continue;
    if (&graphic->Owner() == &object) return area;
    box = !box ? area
               : Rect::FromCorners(glm::min(box->Min(), area.Min()),
                                   glm::max(box->Max(), area.Max()));
  }
  return box;
}

bool LiesBelow(const Object* object, std::span<const std::string_view> ancestors) {
  for (; object && !ancestors.empty(); object = object->Parent()) {
    if (object->Name() == ancestors.back()) ancestors = ancestors.first(ancestors.size() - 1);
  }
  return ancestors.empty();
}

/// The active objects that go by this path of names.
std::vector<Object*> Named(std::string_view path) {
  std::vector<std::string_view> ancestors = Split(path, '/');
  const std::string_view name = ancestors.back();
  ancestors.pop_back();

  std::vector<Object*> objects;
  for (const ui::RectTransform* rectangle : engine::FindAll<ui::RectTransform>()) {
    Object& object = rectangle->Owner();
    if (object.Name() == name && LiesBelow(object.Parent(), ancestors)) objects.push_back(&object);
  }
  return objects;
}

struct Candidates {
  bool exist = false;
  std::vector<std::pair<Object*, Rect>> inSight;
};

Candidates Search(std::string_view target) {
  std::optional<std::size_t> ordinal;
  if (const std::size_t open = target.rfind('['); open != target.npos && target.ends_with(']')) {
    ordinal = ParseNumber<std::size_t>(target.substr(open + 1, target.size() - open - 2));
    if (ordinal) target = target.substr(0, open);
  }

  Candidates candidates;
  const std::vector<Sighting> sightings = Look();
  std::size_t count = 0;
  for (Object* object : Named(target)) {
    candidates.exist = true;
    const auto area = VisibleArea(*object, sightings);
    if (area && (!ordinal || ++count == ordinal)) candidates.inSight.emplace_back(object, *area);
  }
  return candidates;
}

/// What lies in front of the object at this point and would take a touch from it, or null.
const Object* CoverAt(Vec2 point, const Object& object) {
  const Object* hit = ui::Raycast(point);
  if (!hit || hit->IsWithin(object)) return nullptr;
  // A hit behind it means that the object lets touches through, as a label on a button does.
  const Object* last = nullptr;
  for (const Sighting& sighting : Look()) {
    const Object& owner = sighting.graphic->Owner();
    if (&owner == hit || owner.IsWithin(object)) last = &owner;
  }
  return last == hit || !VisibleArea(*hit, Look()) ? hit : nullptr;
}

/// The middle if that is free, else another free spot.
Aim AimInside(Object& object, const Rect& area) {
  constexpr float Shares[] = {0.5f, 0.25f, 0.75f};
  for (const float y : Shares) {
    for (const float x : Shares) {
      const Vec2 point = area.Min() + Vec2(x, y) * area.Size();
      if (!CoverAt(point, object)) return {object, point};
    }
  }
  return {.obstacle = "is covered by " + CoverAt(area.Center(), object)->FullName()};
}

}  // namespace

Aim AimAt(std::string_view target) {
  const Candidates candidates = Search(target);
  Aim aim{.obstacle = candidates.exist ? "is off screen" : "is absent"};
  for (const auto& [object, area] : candidates.inSight) {
    aim = AimInside(*object, area);
    if (aim.point) break;
  }
  return aim;
}

bool IsVisible(std::string_view target) { return !Search(target).inSight.empty(); }

std::vector<std::string> VisibleTexts() {
  std::vector<std::string> texts;
  for (const Sighting& sighting : Look()) {
    const auto* label = dynamic_cast<const ui::Text*>(sighting.graphic);
    if (label && label->color.a > 0 && !label->text.empty()) texts.push_back(label->text);
  }
  return texts;
}

std::vector<Touchable> TouchableTargets() {
  std::vector<Touchable> targets;
  const std::vector<Sighting> sightings = Look();
  for (ui::EventTrigger* trigger : engine::FindAll<ui::EventTrigger>()) {
    const auto area = VisibleArea(trigger->Owner(), sightings);
    if (!area || !trigger->IsActive()) continue;
    const Aim aim = AimInside(trigger->Owner(), *area);
    if (aim.point) targets.push_back({trigger->Owner(), *aim.point});
  }
  return targets;
}

std::vector<std::string> DescribeScreen() {
  std::vector<std::string> lines;
  for (const auto& [object, point] : TouchableTargets()) {
    lines.push_back(fmt::format("target {} at {:.0f}, {:.0f}", object->Name(), point.x, point.y));
  }
  for (const std::string& text : VisibleTexts()) lines.push_back("text " + text);
  return lines;
}

}  // namespace drive
