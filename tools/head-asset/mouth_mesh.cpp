// Heights here count from the line between the lips, and depths from the lips.
#include "tools/head-asset/mouth_mesh.h"

#include <algorithm>

#include "tools/head-asset/mouth_layout.h"
#include "tools/head-asset/relief.h"

namespace sculpt {
namespace {

// With the usual tuning a fit shrinks the mouth's inside and raises it, which the model allows for.
constexpr float FitShrinks = 0.917f;
constexpr float FitRaises = 0.3f;

/// The mouth is shallower than a real one, because a photo's lips have no thickness to hide its
/// far side behind when the head is turned.
constexpr float Flattening = 0.6f;

struct Arch {
  Part part;
  Rect uvs;
  float edge;     ///< The height of the front teeth's edges.
  float gumway;   ///< 1 when the gum is above the teeth, -1 when below.
  float front;    ///< The depth of the front teeth.
  float radius;   ///< Of the curve of the front teeth.
  float height;   ///< Of teeth and gum, as far as a lip ever bares them.
  float shadow;   ///< On the front teeth.
  float visible;  ///< How far along the arch the teeth are lost in the dark.
};

constexpr Arch UpperArch{Part::UpperTeeth, UpperTeethUvs, -0.36f, 1, -0.4f, 2.55f, 2, 0, 5.2f};
constexpr Arch LowerArch{
    Part::LowerTeeth, LowerTeethUvs, -0.08f, -1, -0.65f, 2.35f, 1.5f, 0.18f, 4};

Vec3 BetweenLips() { return OnSurface({0, Mouth().Middle(0)}); }

/// The parts have no depth of their own in the depth test: each simply covers those before it.
float PlaceInDrawingOrder(Part part) {
  constexpr std::array Order{Part::Cavity, Part::Tongue, Part::LowerTeeth, Part::UpperTeeth};
  return static_cast<float>(std::ranges::find(Order, part) - Order.begin());
}

Vertex MouthVertex(Part part, Vec3 place) {
  const Vec3 position = BetweenLips() + (place - Vec3(0, FitRaises, 0)) / Vec3(Vec2(FitShrinks), 1);
  return {
      .part = part,
      .at = Vec2(BetweenLips() + place),
      .position = position,
      .light = {
          .relight = 1, .opacity = 1, .precedence = MouthPrecedence + PlaceInDrawingOrder(part)}};
}

/// An arch is round in front, and runs on straight from the premolars.
Vertex ArchVertex(const Arch& arch, Vec2 onBand) {
  constexpr float WidestTurn = 1.3f;
  constexpr float RiseToMolars = 0.6f;
  const float along = std::abs(onBand.x), side = onBand.x < 0 ? -1 : 1;
  const float turn = std::min(along / arch.radius, WidestTurn);
  const float straight = along - turn * arch.radius;
  const float x = arch.radius * std::sin(turn) + straight * std::cos(turn);
  const float back = arch.radius * (1 - std::cos(turn)) + straight * std::sin(turn);
  const float underLip = 0.5f * onBand.y;
  const float y = arch.edge + arch.gumway * onBand.y + RiseToMolars * Ramp(0, 5.5f, along);

  Vertex vertex =
      MouthVertex(arch.part, {side * x, y, arch.front - Flattening * (back + underLip)});
  vertex.normal = {side * std::sin(turn), 0, std::cos(turn)};
  vertex.uv = Remap(onBand, TeethBand, arch.uvs);
  vertex.light.shadow = Lerp(arch.shadow, 0.8f, Ramp(0.8f, arch.visible, along));
  vertex.light.opacity = Ramp(arch.visible + 0.3f, arch.visible - 1.3f, along);
  vertex.light.gloss = 1;
  return vertex;
}

/// Each half from the back to the front, so that near teeth are drawn over far ones.
void AddArch(const Arch& arch, Surface& mouth) {
  constexpr int Steps = 8;
  for (const float side : {-1.0f, 1.0f}) {
    mouth.AddGrid(2, Steps + 1, [&](int column, int row) {
      const float along = TeethBand.Max().x * std::pow(1 - static_cast<float>(row) / Steps, 1.3f);
      return ArchVertex(arch, {side * along, column == 0 ? TeethBand.y : arch.height});
    });
  }
}

void AddTongue(Surface& mouth) {
  constexpr int Columns = 7, Rows = 9;
  constexpr float HalfWidth = 1.95f, TipNarrowing = 0.72f;
  mouth.AddGrid(Columns, Rows, [&](int column, int row) {
    const Vec2 at = Remap(Vec2(column, row), {0, 0, Columns - 1, Rows - 1}, TongueSheet);
    const float droop = 0.45f * at.x * at.x * (1 - at.y);
    // It narrows towards the tip, which fits between the corners of a mouth that it pokes out of.
    const float halfWidth = HalfWidth * Lerp(1.0f, TipNarrowing, at.y * at.y);
    const Vec3 place(at.x * halfWidth, 0.05f - 0.7f * at.y - droop, Lerp(-2.4f, -0.9f, at.y));
    Vertex vertex = MouthVertex(Part::Tongue, place);
    vertex.at = at;
    vertex.normal = glm::normalize(Vec3(0.6f * at.x, 0.7f - at.y, 1));
    vertex.uv = Remap(at, TongueSheet, TongueUvs);
    vertex.light.shadow = Lerp(0.72f, 0.18f, Ramp(-0.15f, 0.7f, at.y) * (1 - 0.7f * at.x * at.x));
    vertex.light.opacity = Ramp(0, 0.25f, at.y);
    // Most of the lips' colour: it is wetter and paler than they are.
    vertex.light.flesh = 0.8f;
    return vertex;
  });
}

/// A shallow cone that hangs from the skin around the lips. It is fitted and moved as that skin is,
/// so no mouth opens wide enough to show its rim.
int AddCavity(Surface& mouth) {
  constexpr float RimWidth = 0.45f, Throat = -1;
  constexpr Vec2 PaintedRadii(3.6f, 2);
  const auto add = [&](Vec2 at, Vec3 position) {
    Vertex vertex = MouthVertex(Part::Cavity, {});
    vertex.at = at;
    vertex.position = position;
    vertex.uv = Remap((at - Mouth().Centre()) / PaintedRadii, CavityDisc, CavityUvs);
    vertex.light.relight = 0;
    // The throat takes little of the lips' colour.
    vertex.light.flesh = 0.4f;
    return mouth.Add(vertex);
  };

  const int centre = add({0, Mouth().Top(0)}, BetweenLips() + Vec3(0, 0, Throat));
  Strip rim;
  for (const Vec2& at : Widened(Lips().Loop(), RimWidth)) rim.push_back(add(at, OnSurface(at)));
  for (std::size_t i = 0; i < rim.size(); ++i) {
    mouth.AddTriangle({centre, rim[i], rim[(i + 1) % rim.size()]});
  }
  return centre;
}

}  // namespace

MouthMesh BuildMouth() {
  MouthMesh mouth;
  mouth.centre = AddCavity(mouth);
  AddTongue(mouth);
  AddArch(LowerArch, mouth);
  AddArch(UpperArch, mouth);
  return mouth;
}

}  // namespace sculpt
