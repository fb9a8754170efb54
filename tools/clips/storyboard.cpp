/*
 * Describes each clip as data: a portrait, a length, a framing over time, beats that move the
 * face, and a function that draws marks over each frame. The poses are mixed once from the
 * standard ones and shared by the shots. Where marks and face or framing must move together, both
 * read the same table or curve. The marks are called long after the function that built the shot
 * has returned, so the tables they use are static. Storyboard gathers the shots in the order in
 * which they are filmed.
 */
#include "tools/clips/storyboard.h"

#include "platform/base/maths.h"
#include "tutorials/clips.h"

namespace {

// The cast. They are real people: they pull friendly faces, and never seem to say anything.

constexpr char Admiral[] = "portraits/grace_hopper.jpg";
constexpr char Astronaut[] = "portraits/astronaut.png";

// The view is centred a little below the middle of the face and is 2.25 faces high, unless the
// photo is too small for that.
Framing AdmiralsBust(float /*time*/) { return {.lift = -0.05f, .height = 2.25f}; }
Framing AstronautsBust(float /*time*/) { return {.lift = -0.05f, .height = 2.1f}; }
Framing CloseUp(float /*time*/) { return {.lift = 0, .height = 1.5f}; }

// A handle that occurs in several parts is listed several times here. PoseAt adds such entries up,
// so they need no merging.
Pose Mix(std::initializer_list<std::pair<Pose, float>> parts) {
  Pose mix;
  for (const auto& [pose, weight] : parts) {
    for (const auto& [handle, value] : pose.settings) {
      mix.settings.push_back({handle, value * weight});
    }
  }
  return mix;
}

// These are built from top to bottom, so a pose must stand below the ones it mixes. Weights
// multiply when mixes are nested: Wink holds the standard smile at 0.85 * 0.7, about 0.6.
const Pose Smile = Mix({{StandardPose("smile"), 0.85f}});
const Pose Laugh = Mix({{Smile, 1}, {StandardPose("jaw"), 0.35f}, {StandardPose("brows"), 0.4f}});
const Pose Gasp = Mix({{StandardPose("jaw"), 0.8f}, {StandardPose("brows"), 1}});
const Pose Wink = Mix({{Smile, 0.7f}, {{"wink", {{"LBlinkController", {0, -1}}}}, 1}});
const Pose GlanceLeft = Mix({{StandardPose("look"), 0.8f}, {StandardPose("turn"), 0.6f}});
// The negative weight turns every value around, so this is the exact opposite of GlanceLeft.
const Pose GlanceRight = Mix({{GlanceLeft, -1}});

Color Faded(Color color, float alpha) { return {Vec3(color), color.a * alpha}; }
Color White(float alpha = 1) { return Faded(Theme::OnAccent, alpha); }

// Landmarks. The first ones outline the features.
constexpr int OutlineLandmarks = 68;
// Left and right are the person's own, so the left side of the face is on the right of the
// picture.
constexpr int RightEar = 0, Chin = 8, LeftEar = 16, RightBrow = 19, LeftBrow = 24;
constexpr int NoseBridge = 29, RightMouthCorner = 48, LeftMouthCorner = 54;

void DrawFingertip(Overlay& overlay, Vec2 at, float alpha) {
  constexpr float Diameter = 84;
  overlay.Disc(at, Diameter, White(0.35f * alpha));
  overlay.Outline(at, Vec2(Diameter), White(alpha), 4);
}

/// A frame closes in on the face, whose landmarks light up, and it wakes.
Shot Awakening() {
  const auto frameFace = [](const Moment& now) {
    const auto& face = now.landmarks;
    const float side = 1.4f * glm::distance(face[RightEar], face[LeftEar]);
    // The square starts 1.35 times too large and tightens to its final size between 0.3 and 0.9
    // seconds.
    const float closing = Lerp(1.35f, 1.0f, glm::smoothstep(0.3f, 0.9f, now.time));
    now.overlay.Outline(face[NoseBridge], Vec2(side * closing), White(Swell(now.time, 0.3f, 2)), 5,
                        Theme::Wide);
    for (const Vec2& point : face.first(OutlineLandmarks)) {
      // The dots light up outwards from the nose. An ear, half the ear distance away, waits about
      // 0.5 / 1.4 = 0.36 seconds longer than the nose.
      const float delay = glm::distance(point, face[NoseBridge]) / side;
      now.overlay.Disc(point, 9 * Swell(now.time, 0.7f + delay, 2), White());
    }
  };
  // The two glances overlap by just their ease of 0.3 seconds. At 2.95 both weigh one half and
  // cancel out, so the head swings through the middle without a stop. The laugh is over by 5.9,
  // which lets the clip loop from a face at rest.
  return {.file = Clips::Onboarding[0],
          .portrait = Admiral,
          .size = Clips::HeroSize,
          .seconds = 6,
          .framing = AdmiralsBust,
          .beats = {Blink(1.9f),
                    {2.1f, 3.1f, GlanceLeft},
                    {2.8f, 3.9f, GlanceRight},
                    Blink(3.6f),
                    {3.8f, 5.9f, Laugh, 0.45f}},
          .mark = frameFace};
}

/// A finger drags one handle after another, and the face follows.
Shot Puppetry(std::string file, std::string portrait, Framing (*framing)(float)) {
  struct Pull {
    int landmark;
    Vec2 distance;
    Beat beat;
  };
  constexpr float Ease = 0.5f, Reach = 0.25f;
  // Each row ties a handle's path to the beat that moves the face. The rows are static because the
  // marks read them without a capture, and because they outlive this call.
  static const std::vector<Pull> pulls{
      {LeftMouthCorner, {22, 26}, {0.4f, 1.9f, Smile, Ease}},
      {Chin, {0, -44}, {2.3f, 3.6f, StandardPose("jaw"), Ease}},
      {LeftBrow, {0, 26}, {4.0f, 5.1f, StandardPose("brows"), Ease}},
      {NoseBridge, {-44, 0}, {5.5f, 6.8f, StandardPose("turn"), Ease}},
  };

  const auto drawHandles = [](const Moment& now) {
    // These two are never pulled and stay at rest. The loop below adds the pulled ones.
    std::map<int, Vec2> handles{{RightBrow, {}}, {RightMouthCorner, {}}};
    for (const auto& [landmark, distance, beat] : pulls) {
      // The landmarks are those of the resting face, so the offset has to imitate its movement.
      // The mouth corner is at its full (22, 26) from 0.9 to 1.4 seconds.
      handles[landmark] = distance * beat.WeightAt(now.time);
      // The finger fades in during the quarter second before the pull and fades out during the one
      // after it, so it is fully visible while the handle moves.
      DrawFingertip(now.overlay, now.landmarks[landmark] + handles[landmark],
                    Swell(now.time, beat.start - Reach, beat.end + Reach, Reach));
    }
    // Drawn after the fingertips, so that the handles stay visible on top of them.
    for (const auto& [landmark, offset] : handles) {
      now.overlay.Disc(now.landmarks[landmark] + offset, 24, White());
      now.overlay.Disc(now.landmarks[landmark] + offset, 16, Theme::Accent);
    }
  };
  // Both blinks fall into pauses between pulls: the first lasts from 2 to 2.25, between the pulls
  // that end at 1.9 and start at 2.3.
  Shot shot{file, portrait, Clips::HeroSize, 7.2f, framing, {Blink(2), Blink(5.2f)}, drawHandles};
  for (const Pull& pull : pulls) shot.beats.push_back(pull.beat);
  return shot;
}

/// Each emoji of a row is chosen in turn, and the face does as it does.
Shot Moods() {
  struct Mood {
    const char* emoji;
    Beat beat;
  };
  static const std::vector<Mood> moods{
      {"😄", {0.2f, 1.7f, Laugh}}, {"😮", {1.8f, 3.2f, Gasp}}, {"😉", {3.3f, 4.7f, Wink}}};

  const auto drawEmoji = [](const Moment& now) {
    constexpr float Pitch = 124, Level = -216;
    // The bar is made for three emoji, at x -124, 0 and 124. Another mood needs a wider bar and
    // another start for x.
    now.overlay.Shape({0, Level}, {3 * Pitch + 16, Pitch}, Faded(Theme::Surface, 0.9f));
    for (float x = -Pitch; const auto& [emoji, beat] : moods) {
      // The weight that moves the face also lights and enlarges the emoji, so the two cannot drift
      // apart.
      const float chosen = beat.WeightAt(now.time);
      now.overlay.Disc({x, Level}, 104, Faded(Theme::Accent, chosen));
      now.overlay.Symbol({x, Level}, Lerp(64.0f, 80.0f, chosen), ui::Sprite::Emoji(emoji), White());
      x += Pitch;
    }
  };
  Shot shot{Clips::Onboarding[2], Admiral, Clips::HeroSize, 4.8f, AdmiralsBust, {}, drawEmoji};
  for (const Mood& mood : moods) shot.beats.push_back(mood.beat);
  return shot;
}

/// Hearts rise on both sides of a delighted face.
Shot Applause() {
  constexpr float Seconds = 4;
  const auto drawHearts = [](const Moment& now) {
    constexpr int Count = 10;
    constexpr Color Pink = Rgb(0xFF4F7B);
    for (int i = 0; i < Count; ++i) {
      // The age runs from 0 to 1 once per clip, and the hearts are a tenth apart. Heart 3 starts
      // at 0.3 and wraps to 0 after 2.8 seconds, so the loop has no seam.
      const float age = glm::fract(now.time / Seconds + static_cast<float>(i) / Count);
      const float side = i % 2 == 0 ? 1 : -1;
      const Vec2 at{side * (262 + 36 * std::sin(5 * age + 2.4f * i)), Lerp(-280.f, 380.f, age)};
      // Each heart is transparent at both ends of its rise, which hides its jump from the top back
      // to the bottom.
      now.overlay.Symbol(at, 64 + 20 * (i % 3), ui::Sprite::Icon("favorite"),
                         Faded(i % 3 == 0 ? Theme::Accent : Pink, Swell(age, 0, 1, 0.2f)));
    }
  };
  return {.file = Clips::Onboarding[3],
          .portrait = Astronaut,
          .size = Clips::HeroSize,
          .seconds = Seconds,
          .framing = AstronautsBust,
          .beats = {{0, 1.3f, GlanceRight}, Blink(1.1f), {1.1f, 3.9f, Laugh, 0.45f}, Blink(2.9f)},
          .mark = drawHearts};
}

/// Somebody who waits patiently.
Shot Waiting() {
  // No mark is given, so the empty default of Shot applies and the picture stays bare.
  return {.file = Clips::LoginBackground,
          .portrait = Admiral,
          .size = Clips::HeroSize,
          .seconds = 6,
          .framing = AdmiralsBust,
          .beats = {{0.2f, 2.6f, Smile, 0.6f},
                    Blink(1.4f),
                    {2.7f, 4.0f, GlanceRight},
                    Blink(3.8f),
                    {4.2f, 5.8f, Mix({{StandardPose("brows"), 0.8f}, {Smile, 0.4f}})}}};
}

/// Two fingers spread, and the picture zooms.
Shot Zooming() {
  // Opens from 0.4 to 1.3 seconds, holds, and is closed again by 2.8, before the clip ends at 3.
  // The fingers and the framing both follow it.
  static const Curve<float> zoom{{{0.4f, 0}, {1.3f, 1}, {1.9f, 1}, {2.8f, 0}}};
  const auto drawFingers = [](const Moment& now) {
    // The fingertips sit opposite each other about the centre and move from (150, 90) to (270,
    // 162) and back.
    const Vec2 arm = Vec2(1, 0.6f) * Lerp(150.0f, 270.0f, zoom.At(now.time));
    for (const Vec2& at : {arm, -arm}) DrawFingertip(now.overlay, at, 1);
  };
  return {.file = Clips::TutorialThumbnails[0],
          .portrait = Admiral,
          .size = Clips::ThumbnailSize,
          .seconds = 3,
          .framing =
              [](float time) {
                // Fewer face heights in view mean a closer picture, so the value falls as the
                // fingers spread.
                return Framing{0, Lerp(1.9f, 1.2f, zoom.At(time))};
              },
          .beats = {{1, 2.4f, Smile}, Blink(0.5f)},
          .mark = drawFingers};
}

/// A lively face, and the light of a recording.
Shot Performing() {
  const auto drawLight = [](const Moment& now) {
    // The top left corner, 80 units inwards on both axes: x is -360 + 80 = -280 at any height of
    // frame.
    const Vec2 corner = now.overlay.Size() * Vec2(-0.5f, 0.5f) + Vec2(80, -80);
    now.overlay.Outline(corner, Vec2(88), White(), 8);
    // The fraction restarts each second, so the light pulses three times in the clip and is dark
    // for the last tenth of each second.
    now.overlay.Disc(corner, 56, Faded(Theme::Danger, Swell(glm::fract(now.time), 0, 0.9f, 0.15f)));
  };
  return {.file = Clips::TutorialThumbnails[1],
          .portrait = Astronaut,
          .size = Clips::ThumbnailSize,
          .seconds = 3,
          .framing = CloseUp,
          .beats = {{0, 1.1f, GlanceLeft}, {0.8f, 1.8f, Gasp}, Blink(1.7f), {1.7f, 3, Laugh}},
          .mark = drawLight};
}

}  // namespace

// Puppetry is filmed twice, with another face and another file, but with the same pulls.
std::vector<Shot> Storyboard() {
  return {Awakening(), Puppetry(Clips::Onboarding[1], Astronaut, AstronautsBust),
          Moods(),     Applause(),
          Waiting(),   Puppetry(Clips::AnimationTutorial, Admiral, AdmiralsBust),
          Zooming(),   Performing()};
}
