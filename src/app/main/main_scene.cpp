#include "app/main/main_scene.h"

#include "app/kit/widgets.h"
#include "app/main/input_manager.h"

namespace {

// TODO(#10): the masthead and the galleries take its place.
void BuildEmptyHome(const ScreenFrame& frame) {
  using namespace kit;
  constexpr float BadgeSize = 192;
  constexpr float TaglineWidth = 480;

  const Node badge = Shape("Badge", Theme::Surface, Theme::Round).Size(BadgeSize);
  badge.Add({Icon("Icon", "face", Theme::AccentInk).Size(BadgeSize / 2)});
  const Node tagline = Label("Tagline", "tagline", Theme::Title).Align(ui::Align::Center);
  Column("Welcome", {badge, tagline.Width(TaglineWidth).Localized()})
      .Align(ui::Align::Center)
      .Spacing(Theme::Wide)
      .Stretch()
      .In(frame._homeShelf->Owner());

  Label("Name", "Quorvel", Theme::Title).In(frame.topBarBackground->Owner());
}

}  // namespace

void BuildMainScene() { BuildEmptyHome(Script_InputManager::Create()); }
