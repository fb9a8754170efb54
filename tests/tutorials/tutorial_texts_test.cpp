// Every step that the tutorial content can show reads as a text in every language, and the dialog's
// two buttons do too.
#include <functional>
#include <set>

#include <gmock/gmock.h>

#include "core/localizer.h"
#include "platform/engine/world.h"
#include "tests/support/temp_profile.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_model.h"

namespace {

using enum SystemLanguage;

/// A way the content can be built: the device and the tunables that change its steps.
struct Shape {
  const char* name;
  bool depthCamera;
  std::function<void(VelvaneTunables&)> tune;
};

// clang-format off
const Shape Shapes[] = {
    {"the defaults",           false, [](VelvaneTunables&) {}},
    {"a depth camera",         true,  [](VelvaneTunables&) {}},
    {"the long introduction",  true,  [](VelvaneTunables& t) { t.IntroTut = 1; }},
    {"the interactive poses",  false, [](VelvaneTunables& t) { t.AnimTut = "PoseVidInteractive"; }},
    {"the other edit text",    false, [](VelvaneTunables& t) { t.TutIntroCreativeText = 2; }},
    {"the second wordings",    false, [](VelvaneTunables& t) {
       t.TutIntroWelcomeText = 2;
       t.TutIntroQuorAFriendText = 2;
     }},
};
// clang-format on

class TutorialTexts : public testing::Test {
 protected:
  ~TutorialTexts() override { Tuner::Data = {}; }

  /// The tags of every step of the content built in each shape, with the shape that first had it.
  std::map<std::string, std::string> EveryTag() {
    std::map<std::string, std::string> tags;
    for (const Shape& shape : Shapes) {
      Tuner::Data = {};
      shape.tune(Tuner::Data);
      host::CurrentSettings().Set("device.depth_camera", shape.depthCamera ? "true" : "false");
      for (const auto& [name, track] : TutorialProgression().tutorialTracks) {
        for (const TutorialEntry& step : track.tutorials) tags.emplace(step.tag, shape.name);
      }
    }
    return tags;
  }

  test::TempProfile profile;
  engine::World world;
};

TEST_F(TutorialTexts, EveryStepAndButtonHasATextInEveryLanguage) {
  std::map<std::string, std::string> tags = EveryTag();
  // Enough shapes were built to reach the steps that only some of them have.
  for (const char* tag : {"TutIntroWelcome2", "TutIntroEdit", "TutIntroPerform", "TutIntroHaveFun",
                          "TutorialTryAnimating"}) {
    EXPECT_TRUE(tags.contains(tag)) << tag;
  }
  tags.emplace("Continue", "the dialog");
  tags.emplace("Done!", "the dialog");

  for (const SystemLanguage language :
       {English, French, German, Spanish, ChineseSimplified, Russian, Japanese}) {
    Localizer::SetLanguage(language);
    for (const auto& [tag, shape] : tags) {
      EXPECT_TRUE(Localizer::HasLocalization(tag))
          << tag << " of " << shape << " has no text in " << Localizer::GetLanguageAsString();
    }
  }
}

}  // namespace
