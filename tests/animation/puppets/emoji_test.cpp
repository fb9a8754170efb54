/*
 * Checks how emoji animations are weighted, fitted to a loop, mixed into a head's control tracks,
 * and stored. Helpers build tracks and emoji that hold one constant value, so the expected samples
 * can be worked out by hand. The mixer tests step a clock one sample at a time, and each step
 * writes ahead of the playhead into the fixture's head. A mixer is given its character before an
 * emoji is added, and a removal takes effect in the steps that follow. The file tests cover the
 * JSON form and the assets that ship.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "animation/puppets/emoji_animation.h"
#include "core/csv.h"
#include "core/json.h"
#include "head/control_table_file.h"
#include "platform/base/files.h"
#include "platform/base/package.h"

namespace {

using testing::HasSubstr;

constexpr int Loop = 120;
constexpr float Hz = 30;

/// `controls` tracks of a whole loop, all at `value`.
ControlTracks Tracks(int controls, Vec2 value = {}) {
  return ControlTracks(controls, ControlTrack{"", std::vector<Vec2>(Loop, value)});
}

/// An emoji that holds `value` on every control, with these priorities.
EmojiAnimation Holding(std::string name, Vec2 value, std::vector<int> masks, int length = 10) {
  std::vector<EmojiAnimation::ControlTrack> tracks;
  // Makes one track for each mask, so the number of masks decides how many controls the emoji has.
  // A mask of 0 leaves that control to the head.
  for (std::size_t c = 0; c < masks.size(); ++c)
    tracks.push_back({.animTrack = std::vector<Vec2>(length, value)});
  EmojiAnimation anim(std::move(tracks), false, 0.25f, 0.25f, std::move(name), {}, false);
  anim.masks = std::move(masks);
  return anim;
}

// Aims at the middle of a sample, so rounding cannot push the time into a neighbouring one. Sample
// 10 becomes 10.5 / 30 = 0.35 seconds.
EmojiClock At(int sample) { return {(sample + 0.5f) / Hz, Hz, Loop}; }

TEST(EmojiBlend, RisesWithEaseAndIsFullAfterItsBlendIn) {
  EmojiAnimation anim = Holding("a", {}, {});
  std::vector<float> weights;
  // The counter is advanced by hand here. Blending in for 0.25 seconds takes 7.5 samples, so frame
  // 7 is still below full weight and frame 8 is the first to reach it.
  for (int frame = 0; frame < 9; ++frame, ++anim.framesSinceAdd) weights.push_back(DoBlend(anim));
  EXPECT_EQ(weights[0], 0);
  EXPECT_TRUE(std::ranges::is_sorted(weights));
  EXPECT_LT(weights[7], 1);
  EXPECT_EQ(weights[8], 1) << "8 samples cover 0.25 s at 30 a second";
  // Half of 7.5 samples would give 0.5 on a straight line; the easing lifts it to 0.625.
  anim.framesSinceAdd = 3.75f;
  EXPECT_FLOAT_EQ(DoBlend(anim), 0.625f);
}

TEST(EmojiBlend, CadenceFitsAWholeNumberOfRepeats) {
  const EmojiAnimation anim = Holding("a", {}, {0}, 50);
  // The loop holds 120 / 50 = 2.4 repeats, which becomes 2. Each then lasts 60 samples, 1.2 times
  // its own length. With 125 samples, two repeats of 62.5 give 1.25.
  EXPECT_FLOAT_EQ(ComputeCadenceScale(anim, 120), 1.2f);
  EXPECT_FLOAT_EQ(ComputeCadenceScale(anim, 125), 1.25f) << "2.5 repeats round to 2";
}

class Mixer : public testing::Test {
 protected:
  /// Steps from the playhead at `from` to `to`, one sample a frame.
  void Play(int from, int to) {
    // Both ends are included, and only the last step's outcome is kept. A test that looks at an
    // outcome therefore plays a single sample.
    for (int sample = from; sample <= to; ++sample) last = mixer.Step(At(sample), {head});
  }
  int Changed(const ControlTracks& before) const {
    // Looks at the first control only, the one that the tests' masks let the emoji drive.
    int changed = 0;
    for (int s = 0; s < Loop; ++s) changed += head[0].animTrack[s] != before[0].animTrack[s];
    return changed;
  }

  ControlTracks head = Tracks(2, {0.1f, 0.1f});
  EmojiMixer mixer;
  EmojiMixer::Outcome last;
};

TEST_F(Mixer, WritesAHeldEmojiJustAheadOfThePlayheadAndItsBlendOutOnRelease) {
  mixer.SetCharacter(head);
  mixer.Add(Holding("smile", {1, 0}, {1, 0}), head);
  // A step at one sample writes the next, so playing 10 to 30 fills samples 11 to 31. The head's
  // own 0.1 elsewhere shows what was left alone.
  Play(10, 30);
  EXPECT_EQ(head[0].animTrack[11], Vec2(0.1f)) << "The first sample has no weight";
  EXPECT_EQ(head[0].animTrack[30], Vec2(1, 0));
  EXPECT_EQ(head[0].animTrack[31], Vec2(1, 0)) << "The sample ahead holds the newest value";
  EXPECT_EQ(head[1].animTrack[30], Vec2(0.1f)) << "Its mask leaves the second control alone";
  EXPECT_EQ(head[0].animTrack[50], Vec2(0.1f));

  mixer.Remove("smile");
  Play(31, 31);
  EXPECT_TRUE(last.released);
  EXPECT_EQ(last.written, 1 + 8) << "The whole blend-out of 0.25 s goes ahead at once";
  EXPECT_GT(head[0].animTrack[35].x, 0.1f);
  EXPECT_EQ(head[0].animTrack[39], Vec2(0.1f));
  // The step that writes the blend-out does not yet leave the mixer idle; one more is needed.
  Play(32, 32);
  EXPECT_TRUE(mixer.IsIdle());
}

TEST_F(Mixer, APressRightAfterAReleaseStartsAfreshAndKeepsTheLoop) {
  for (const std::string again : {"smile", "grin"}) {
    head = Tracks(2, {0.1f, 0.1f});
    mixer = {};
    mixer.SetCharacter(head);
    mixer.Add(Holding("smile", {1, 0}, {1, 0}), head);
    Play(10, 20);
    mixer.Remove("smile");
    Play(21, 21);
    // Taken after the blend-out was written. Three more steps may then change at most three
    // samples, whether the same emoji or another one is pressed. Blending out again or writing
    // over older samples would change more.
    const ControlTracks before = head;
    mixer.Add(Holding(again, {0.5f, 0}, {1, 0}), head);
    Play(22, 24);
    EXPECT_LE(Changed(before), 3) << again;
  }
}

TEST_F(Mixer, SharesControlsByPriority) {
  struct Case {
    int first, second;
    Vec2 expected;
  };
  // The first holds 1 at full weight, the second 0 at full weight: what is left is the first's.
  for (const Case& c :
       {Case{2, 1, {1, 0}}, Case{1, 1, {0, 0}}, Case{2, 2, {0, 0}}, Case{1, 2, {0, 0}}}) {
    // The head starts at 0.5, which is neither emoji's value, so a sample that was never written
    // cannot pass. With equal priorities the emoji added later wins; the first keeps the control
    // only when its priority is higher.
    head = Tracks(1, {0.5f, 0});
    EmojiMixer shared;
    shared.SetCharacter(head);
    shared.Add(Holding("a", {1, 0}, {c.first}), head);
    shared.Add(Holding("b", {0, 0}, {c.second}), head);
    for (int sample = 0; sample < 20; ++sample) shared.Step(At(sample), {head});
    EXPECT_EQ(head[0].animTrack[19], c.expected) << c.first << " over " << c.second;
  }
}

TEST(EmojiFile, KeepsItsSamplesAsFlatPairs) {
  EmojiAnimation anim = Holding("wink", {0.5f, -1}, {1}, 2);
  anim.maskGroups = {{"eyelids", 2}};
  const std::string text = anim.ToJson();
  // Two samples of (0.5, -1) become four numbers in a row, x before y, and the nested form is
  // written as null.
  EXPECT_THAT(text, HasSubstr(R"("animTrack":null,"animTrackData":[0.5,-1.0,0.5,-1.0])"));
  const auto read = EmojiAnimation::FromJson(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ct[0].animTrack, anim.ct[0].animTrack);
  EXPECT_EQ(read->maskGroups[0].priority, 2);
  EXPECT_FLOAT_EQ(read->blendInTime, 0.25f);

  // A file that blends over no time blends as usual, and writes numbers into the head.
  anim.blendInTime = anim.blendOutTime = 0;
  auto instant = EmojiAnimation::FromJson(anim.ToJson());
  ASSERT_TRUE(instant);
  EXPECT_FLOAT_EQ(instant->blendInTime, 0.25f);
  EXPECT_FLOAT_EQ(instant->blendOutTime, 0.25f);
  EXPECT_FLOAT_EQ(DoBlend(*instant), 0) << "The first sample has no weight";
  // The two kinds of bad input end differently: a JSON null gives an empty result, while tracks of
  // one sample and none throw.
  EXPECT_FALSE(EmojiAnimation::FromJson("null"));
  EXPECT_THROW(EmojiAnimation::FromJson(R"({"ct":[{"animTrackData":[1,2]},{"animTrackData":[]}]})"),
               std::runtime_error);
}

TEST(EmojiFile, EveryEmojiOfTheBarShipsAndDrivesOnlyItsGroups) {
  const auto list = QV::Storage::ReadCSV(AssetPath("Emojis.csv")).value();
  const auto pictures = QV::Storage::ReadLines(AssetPath("EmojiPictures.txt")).value();
  ASSERT_EQ(list.size(), 32);
  EXPECT_EQ(pictures.size(), list.size());
  EXPECT_EQ(list[0][0], "smile");
  EXPECT_EQ(list.back()[0], "clear");

  const TableControls::Rig anything{8, [](auto) { return 0; }, [](auto) { return 0; },
                                    [](int v) { return v; }};
  const auto table =
      ParseControlTable(QV::Storage::ReadCSV(AssetPath("ControlTable.csv")).value(), anything);
  for (const auto& row : list) {
    auto anim = EmojiAnimation::FromJson(ReadTextFile(AssetPath(row[0] + "_Play.wtp")).value());
    ASSERT_TRUE(anim) << row[0];
    EXPECT_EQ(anim->emojiAnimName, row[0]);
    EXPECT_EQ(anim->ct.size(), table.handles.size());
    EXPECT_GT(anim->blendInTime, 0);
    // The masks come from the table's dictionary and have to be set before they are read below.
    anim->SetMasks(table.dictionary);
    bool moves = false;
    for (std::size_t c = 0; c < anim->ct.size(); ++c) {
      const bool driven =
          std::ranges::any_of(*anim->ct[c].animTrack, [](Vec2 v) { return v != Vec2(0); });
      // A control that moves must have a priority above 0. The reverse is allowed: a control may
      // have a priority and stay at rest.
      EXPECT_TRUE(!driven || anim->masks[c] > 0) << row[0] << " " << anim->ct[c].name;
      moves |= driven;
    }
    // The clear emoji is the one that must hold still throughout; any other whose tracks were all
    // zero would fail here.
    EXPECT_EQ(moves, row[0] != "clear") << row[0];
  }
}

}  // namespace
