#include "gallery/gallery_stats.h"

#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/widgets.h"
#include "cloud/session/avatars.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"
#include "core/localizer.h"
#include "core/long_time.h"
#include "platform/engine/world.h"
#include "scene/model/head_scene.h"

std::string FormatNumberString(std::int64_t number) {
  const std::int64_t n = std::max<std::int64_t>(0, number);
  std::string result = std::to_string(n);
  // In single precision, as the counts have always been shown.
  float f = static_cast<float>(n) / 1000;
  for (const char* unit : {"K", "M", "B"}) {
    if (!(f > 1)) break;
    result = fmt::format("{:.1f}{}", f, unit);
    f /= 1000;
  }
  return result;
}

// The message of the day

void GalleryStats::Build() {
  using namespace kit;
  ScreenFrame& frame = Facet<ScreenFrame>();
  // Above the bar of feeds, over the gallery, which it leaves alone once it is put away.
  const Node card =
      Row("MotdCard", {Label("MOTD", "", Theme::Body).Grow().Bind(MOTD),
                       Icon("Close", "close", Theme::MutedInk).Size(Theme::SmallIconSize)})
          .Padding(ui::Insets::Symmetric(Theme::Margin, Theme::Gap))
          .Background(Theme::Raised, Theme::CardRadius)
          .Grow()
          .OnClick([this] { _motdShown = false; });
  Row("MotdBanner", {card})
      .Hidden()
      .Align(ui::Align::Bottom)
      .Stretch({.left = Theme::Gap, .right = Theme::Gap, .bottom = Theme::BarHeight + Theme::Gap})
      .In(frame.Layer(ScreenLayer::Bars));
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this] {
    MOTD->Owner().Parent()->Parent()->SetActive(_motdShown && GetUIState() == UIStates::Home);
  });
}

void GalleryStats::SetMOTD(const std::string& message) {
  if (message.empty()) return;
  MOTD->text = message.starts_with('#') ? Localizer::LocalizeString(message.substr(1)) : message;
  _motdShown = true;
  MOTD->Owner().Parent()->Parent()->SetActive(GetUIState() == UIStates::Home);
}

// The stat fields

void GalleryStats::UpdateAllStats() {
  _valueList.clear();
  for (Script_SetValue* field : engine::FindAll<Script_SetValue>(engine::Among::All)) {
    _valueList.emplace_back(field);
    field->Initialize(*this);
    field->UpdateVal();
  }
  // The masthead names the selected user, or the signed-in one.
  ScreenUser& screen = Facet<ScreenUser>();
  const ScreenUser::Account& user =
      screen.GetSelectedUser() ? screen.GetSelectedUser() : screen.GetUser();
  if (!mastheadAvatar) return;
  if (user && screen.HasCloud()) {
    mastheadAvatar->Show(screen.Cloud<CloudAvatars>(), user->Id, user->AvatarThumb);
  } else {
    mastheadAvatar->Clear();
  }
}

std::string GalleryStats::GetStatString(StatNumbers stat, Script_SetValue& setVal) {
  using enum StatNumbers;
  const ScreenUser& screen = Facet<ScreenUser>();
  const ScreenUser::Account& user = screen.GetSelectedUser();
  const ScreenUser::Account me = screen.GetUser();
  std::string text;

  if (user) {
    const auto count = [&](std::int64_t value, bool setsUser) {
      if (setsUser) setVal.SetUserID(user->Id);
      setVal.HasData(value > 0);
      setVal.SetCount(value);
      return FormatNumberString(value);
    };
    switch (stat) {
      case followers:
        text = count(user->Followers, true);
        break;
      case following:
        text = count(user->Following, true);
        break;
      case views:
        text = count(std::max<std::int64_t>(user->TotalViews, 0), false);
        break;
      case likes:
        text = count(user->Likes, true);
        break;
      case liked:
        text = count(user->Liked, false);
        break;
      case quorgings:
        text = count(user->Scenes, false);
        break;
      case username:
        if (me) {
          text = user->Id == me->Id ? me->Name : user->Name;
          if (user->Id == me->Id) _currentUserName = text;
          setVal.SetUserID(user->Id);
          setVal.HasData(true);
        }
        break;
      case followersAndCount:
        text =
            fmt::format("{} {}", FormatNumberString(user->Followers),
                        Localizer::LocalizeString(user->Followers == 1 ? "follower" : "followers"));
        setVal.SetUserID(user->Id);
        setVal.HasData(user->Followers > 0);
        break;
      default:
        break;
    }
  }

  const OpenScene& open = Facet<OpenScene>();
  if (const QV::VelvaneScene* scene = open.GetCurrentScene()) {
    switch (stat) {
      case sceneLikes:
        text = FormatNumberString(scene->Likes);
        setVal.HasData(scene->Likes > 0);
        break;
      case sceneViews:
        text = FormatNumberString(scene->LifeViews);
        setVal.HasData(scene->LifeViews > 0);
        break;
      case sceneUser:
        text = _currentUserName = scene->Name;
        if (user) setVal.SetUserID(user->Id);
        setVal.HasData(true);
        break;
      case searchTag1:
      case searchTag2:
        if (const HeadScene* instance = open.GetCurrentHeadScene()) {
          const auto& tag =
              stat == searchTag1 ? instance->GetShareTag1() : instance->GetShareTag2();
          const bool hasTag = tag && !tag->empty();
          text = hasTag ? fmt::format("#{}", *tag) : std::string();
          setVal.HasData(hasTag);
        }
        break;
      case date:
        text = QV::LongTime::ToLocalDateTimeString(scene->ModTimeUTC, false);
        break;
      default:
        break;
    }
  }

  if (_newScene) {
    switch (stat) {
      case sceneLikes:
      case sceneViews:
        text = FormatNumberString(0);
        setVal.HasData(false);
        break;
      case sceneUser:
        if (user) {
          text = me && user->Id == me->Id ? me->Name : user->Name;
          setVal.SetUserID(user->Id);
          setVal.HasData(true);
        }
        break;
      case searchTag1:
      case searchTag2:
        text.clear();
        break;
      case date:
        text = QV::LongTime::GetLocalDateTimeString(false);
        break;
      default:
        break;
    }
  }
  return text;
}
