// A head placed by hand, where the face finder missed a face. An outline of a head stands still in
// the middle of the screen; the user pans, zooms and turns the photo under it until the face fits,
// and applies. The finder then looks for a face around the outline. Failing that, the average face
// of the head asset is put where the outline shows it, and the user corrects the points.
//
// The outline is drawn from the head asset's own landmark mesh, through the same mapping that
// places the landmarks, so the points land on the lines that the user saw.
#pragma once

#include <array>

#include "app/controller/screen_facet.h"
#include "app/kit/theme.h"
#include "platform/zqplugins/faces/face_finder.h"

namespace studio {

/// How the photo lies on the screen as the user applies.
struct PlacementView {
  IVec2 photo;       ///< Pixels of the photo.
  Vec2 screen;       ///< Pixels of the screen.
  Vec2 cameraPos;    ///< Of the scene camera, in head space.
  float cameraSize;  ///< The scene camera's half height.
};

/// The part of the photo, in pixels with rows from the top, where the finder looks for the
/// outlined face: the template's square, twice as high and a quarter wider, within the photo.
zq::FaceRect TemplateSearchRect(const PlacementView& view);

/// What places the outline: the landmark mesh is in centimetres, with the eyes at height 0.
struct TemplateMapping {
  Vec2 offset{0, -3.5f};  ///< Of the mesh, in its centimetres: x is added after mirroring, y
                          ///< subtracted.
  float scale = 36;       ///< Thousandths of the screen's width a centimetre.
};

/// A vertex of the landmark mesh, to head space, by the scene camera as it is now: its rotation is
/// the half turn about y of every scene camera and any turn about its viewing axis.
Vec3 TemplateToWorld(Vec3 vertex, const TemplateMapping& mapping, const PlacementView& view,
                     Quat cameraRotation);
/// The same vertex on the screen, in pixels from its middle: where the outline draws it.
Vec2 TemplateToScreen(Vec3 vertex, const TemplateMapping& mapping, Vec2 screen);

}  // namespace studio

class HeadPlacement : public virtual ScreenFacet {
 public:
  studio::TemplateMapping TemplateMappingNow() const {
    return {headTemplateOffset, headTemplateScale};
  }
  static constexpr Color TemplateColor = Theme::AccentInk;

  /// Button "CreateHead": the outline, over the photo that the user moves.
  void CreateHead();
  /// The outline alone, where the camera's picture shows: a guide to where a face goes.
  void ShowHeadOutline(bool show);
  /// Apply's step, a frame after the wait dialog showed: a new face and its head, found or taken
  /// from the outline.
  void PlaceHeadFromTemplate();

  /// The outline shows.
  bool IsHeadTemplateShown() const { return headTemplate->IsActiveSelf(); }

 protected:
  void Build();

 private:
  void BuildTemplate();
  void BuildToolButton();
  engine::Ref<engine::Object> _hint;
  void DrawTemplate();
  studio::PlacementView CurrentView() const;
  /// The landmarks of the outline, as a new face would have them.
  std::array<Vec2, 153> TemplateLandmarks() const;
  void LeaveTemplate();
  void LogTemplateMapping(const studio::PlacementView& view) const;

  /// The outline, in the middle of the screen. Shown only while a head is being placed.
  engine::Ref<engine::Object> headTemplate;
  /// Where the outline stands, which is also where its points go.
  Vec2 headTemplateOffset = studio::TemplateMapping{}.offset;
  float headTemplateScale = studio::TemplateMapping{}.scale;
};
