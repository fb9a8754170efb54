#include "tutorials/hero.h"

#include "app/kit/widgets.h"
#include "platform/base/package.h"
#include "platform/media/picture_codec.h"
#include "platform/media/playback/video_player.h"

namespace hero {
namespace {

using namespace kit;
namespace Align = ui::Align;

constexpr Theme::Type ExplanationType{ui::Font::Regular, Theme::Body.size, Theme::MutedInk};

Node Logo(const char* file, float side) {
  Picture icon = media::LoadPicture(AssetPath(file)).value_or(Picture(1, 1));
  return Photo("Logo", {.texture = std::make_shared<render::Texture>(std::move(icon))}).Size(side);
}

/// The ground at the bottom, and clear at the top.
Node Fade(float height) {
  constexpr int Steps = 128;
  Picture ramp(1, Steps);
  for (int y = 0; y < Steps; ++y) {
    const float cover = 1 - glm::smoothstep(2.0f, Steps - 1.0f, static_cast<float>(y));
    ramp.At(0, y) = {255, 255, 255, static_cast<std::uint8_t>(std::lround(255 * cover))};
  }
  const Node fade = Shape("Fade", Theme::Ground).Height(height).Dock(Align::Bottom);
  fade.Find<ui::Image>().sprite.texture = std::make_shared<render::Texture>(std::move(ramp));
  return fade;
}

/// Keeps a picture out of sight until its player has drawn into it.
class ShowOncePlaying final : public engine::Component {
  void LateUpdate() override {
    if (Owner().Require<media::VideoPlayer>().IsPlaying()) Owner().Require<ui::Image>().color.a = 1;
  }
};

}  // namespace

Node Clip(float height, float fadeHeight) {
  constexpr float LogoSize = 256;
  const auto target = std::make_shared<render::RenderTexture>(Clips::HeroSize);
  const Vec2 size = Clips::HeroSize;
  const Rect top = Rect::FromCorners({0, size.y * (1 - height / FullHeight)}, size);
  const Node picture = Photo("Picture", {.texture = target, .area = top}).Stretch();
  picture.Tint({1, 1, 1, 0});
  auto& player = picture.With<ShowOncePlaying>().Object().Add<media::VideoPlayer>();
  player.target = target;
  player.looping = true;

  return Box("Clip", {Logo(AppIcon, LogoSize), picture, Fade(fadeHeight)})
      .Height(height)
      .Dock(Align::Top);
}

Node Brand() {
  constexpr float LogoSize = 48;
  return Row("Brand",
             {Logo("icons/quorvel-48.png", LogoSize), Label("Name", "Quorvel", Theme::Action)})
      .Spacing(12)
      .Padding({12, 10, 22, 10})
      .Background(Theme::Scrim, Theme::ControlRadius)
      .CatchesTouches(false)
      .Pin(Align::TopLeft, {Theme::ControlRadius, -Theme::ControlRadius});
}

Node Sheet(const Nodes& children) {
  return Column("Sheet", children).Padding(Theme::Wide).Dock(Align::Bottom);
}

Node Headline(std::string key) {
  const Node label = Label("Headline", std::move(key), Theme::Headline).OneLine();
  label.Find<ui::Text>().style.bestFit = true;
  return label.Align(Align::Center).Localized();
}

Node Explanation(std::string key) {
  return Label("Explanation", std::move(key), ExplanationType).Align(Align::Top).Localized();
}

}  // namespace hero
