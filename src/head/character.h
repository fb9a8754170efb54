// One animated head, made from one face of a photo. Main thread only.
//
// Its way from a photo to a moving picture: SetImage; landmarks, found or given; Apply, which fits
// the head set's mesh to them and separates the photo into light and albedo; and then, for every
// frame, SetBlendShapesRegionsDeform. docs/character.md has the stages, the record and the fit
// cache.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/byte_stream.h"
#include "core/image_store.h"
#include "head/advanced_tuning.h"
#include "head/control_track.h"
#include "head/face_closing.h"
#include "head/face_fit.h"
#include "head/facetrack_preview.h"
#include "head/head_lighting.h"
#include "head/head_set.h"
#include "head/playback_state.h"
#include "head/shroud.h"
#include "platform/engine/object.h"
#include "platform/render/drawable.h"

struct WrinkleBlend;

class Character : public engine::Component, public HeadPose {
 public:
  static constexpr int LandmarkCount = QV::FaceLayout::DlibLandmarkCount;
  /// The fit cache keeps the fits of this many photos before it writes another.
  static constexpr int MaxIntermediateFiles = 32;

  /// Prepares what all characters share, before the first one wakes. Throws std::runtime_error for
  /// a head set that did not load.
  static void GlobalInit(HeadSet& headset);
  static void GlobalShutdown();
  static HeadSet& GetHeadset() { return *HeadSet::s_headset; }
  /// The most blend shapes that a live frame evaluates, from GlobalInit on.
  static int ReduceShapes();
  static constexpr bool AllowSaveOverImage() { return false; }

  // Assigned by the template. Each of these objects has a MeshRenderer, as the head's own has.

  engine::Ref<Shroud> ShroudObject;
  engine::Ref<engine::Object> HeadWrinklesObject;  ///< Blends the wrinkles' normals and shadows.
  engine::Ref<engine::Object> HeadWiresObject;     ///< Draws the wireframe over the shadows.

  // The photo and the face in it

  /// 0 to 1 over the photo, y up. After a change call LandmarksSetManually.
  FaceLandmarks Landmarks{};

  /// Takes the photo from the image store, which needs no bytes for one that it has. An empty
  /// checksum means no photo. A missing photo is reported, and its checksum kept for the next save.
  void SetImage(std::string checksum, QV::ImageStore::ImageBytes bytes = nullptr);
  /// Forgets the photo and all that was made from it.
  void ClearImage();
  void Reset() { ClearImage(); }
  const std::string& GetImageChecksum() const { return _imgChecksum; }

  /// Searches the photo for one face.
  bool ComputeLandmarks();
  /// Accepts Landmarks as they are; the next Apply fits anew.
  void LandmarksSetManually();
  bool LandmarksAreValid() const { return _landmarksValid; }
  /// The face's width and height, as parts of the photo's.
  Vec2 CalcOverallLandmarkScale() const;

  // Fitting

  /// Makes the head ready to show, from the fit cache where it can. Does nothing when it is ready,
  /// or has no photo or no face.
  void Apply();
  bool IsReady() const { return _extractedLightingValid; }
  /// Whether Apply would have to fit.
  bool WillApplyBeSlow() const;

  /// Puts the mesh on the landmarks. `computeOrient` estimates the pose first; `calcOrientAndDist`
  /// refines that, closes the mouth, and fits the blinks and the mouth's interior.
  void DeformMeshToLandmarks(bool computeOrient, bool calcOrientAndDist);
  /// Follows a dragged landmark, and keeps the pose.
  void QuickDeformToNewLandmarks();
  void ExtractLighting();

  /// The weights at which the closing shapes close this face's eyes.
  float GetLeftEyeMaxWeight() const { return _blinkLimits.leftEyeMaxWeight; }
  float GetRightEyeMaxWeight() const { return _blinkLimits.rightEyeMaxWeight; }
  /// The factor on the hanging tongue's weight that brings it out over this face's lower lip.
  float GetTongueReach() const { return _tongueReach; }
  /// The factors on the tongue swung to either side that keep it inside this face's outline.
  const TongueSwing& GetTongueSwing() const { return _tongueSwing; }
  /// The factors on the looks up and down that keep this face's irises in sight.
  const GazeReach& GetGazeReach() const { return _gazeReach; }
  /// The factor on the frown's weight that undoes the smile of this face's photo on the way.
  float GetFrownReach() const { return _frownReach; }

  // Vertices, in the head object's space

  static std::span<const Vec3> GetOriginalLandmarkVerts();
  /// Before any fit.
  static std::span<const Vec3> GetBasePositions();
  std::span<const Vec3> GetDeformBasePositions() const { return _fitted.deformBasePositions; }
  Vec3 GetDeformBasePosition(int vertIndex) const { return _fitted.deformBasePositions[vertIndex]; }
  Vec3 GetDeformBlendshapeOffset(int blendShape, int vertIndex) const;
  Vec3 GetDeformBlendshapePosition(int blendShape, int vertIndex) const;
  /// Where each vertex lies in the photo.
  std::span<const Vec2> GetDeformProjUncroppedUVs() const { return _fitted.deformProjUncroppedUVs; }
  const Mat4& GetHeadBoneMatrix() const { return _mHeadBone; }

  /// Of whichever character was posed last.
  static std::span<const Vec3> GetJustComputedBlendShape();
  /// And their lighting values, as zq::VertexLight begins: relight, shadow, reveal and layer.
  static std::span<const Vec4> GetJustComputedLight();
  /// Where in the scene one of those is seen.
  Vec3 GetJustComputedBlendShapePersp(int index) const;
  /// Where a point is seen, brought back into the head object's space.
  Vec3 GetLocalSpacePersp(Vec3 vLocal) const;

  // Posing. Region weights lie shape after shape, one for each region of the head set.

  Vec3 RotOffset;  ///< Degrees that the next pose turns the head about its neck.
  Vec3 cameraOffsets;

  /// Shows the fitted head with the first `shapeCount` shapes, their wrinkles and RotOffset.
  void SetBlendShapesRegionsDeform(std::span<const int> shapes, int shapeCount,
                                   std::span<const float> regionWeights);
  /// What one head is to show in SetBlendShapesRegionsDeform: its shapes, and their region weights.
  struct PoseOrder {
    Character* character;
    std::vector<int> shapes;
    std::vector<float> regionWeights;
  };
  /// Shows each head as SetBlendShapesRegionsDeform would, one after another, and so leaves the
  /// last one's vertices in GetJustComputedBlendShape; but works out all their vertices at once, on
  /// the work threads.
  static void SetBlendShapesRegionsDeform(std::span<const PoseOrder> orders);
  /// Shows it with no shapes.
  void SetNeutralAndApply();
  /// Keeps the strongest shapes, in place and strongest first, and lowers `nBlendShapes`.
  static void ReduceRegionBlendShapes(std::span<int> blendShapeIndices,
                                      std::span<float> blendShapeRegionWeights, int& nBlendShapes,
                                      int maxBlendShapes);

  // The simpler ways to pose: one weight a shape, the head as it was before the fit, or offsets
  // gathered one by one between ZeroBlendShapes and ApplyBlendShapes.

  void SetBlendShapesDeform(std::span<const int> shapes, std::span<const float> weights);
  void SetBlendShapesRegions(std::span<const int> shapes, std::span<const float> regionWeights);
  void SetBlendShapes(std::span<const int> shapes, std::span<const float> weights);
  void ZeroBlendShapes();
  void AddBlendShape(int shape, float u);
  void AddBlendShapeRegion(int region, int shape, float u);
  void ApplyBlendShapes();
  /// Logs the shapes' weights in one region.
  static void PrintBlendShapes(std::span<const int> shapes, std::span<const float> regionWeights,
                               std::string_view regionName);

  // Drawing

  /// Writes the neutral fitted mesh, with its UVs.
  void WriteToMesh();
  void WriteMaterialParams();
  /// Shows the photo in place of the albedo.
  void SetToOriginalImgTexture();
  /// What the scene's blend camera draws into, or null: the blended normals' slopes and the blended
  /// albedo's shadows. One target holds both, the slopes in red and green and the shadows in blue,
  /// so the scene hands it in for each.
  void SetRenderTextures(const render::SampledPtr& normalTex, const render::SampledPtr& albedoTex);
  /// Where the vertices of the head, its mouth and its eyes land in the scene, in world units; the
  /// face, the mouth and the blend camera place them alike. Nothing while it has no mesh.
  std::optional<Rect> SceneBounds() const;
  /// Adds to the light and to the gloss of the mouth's interior.
  void AdjustLightParams(float intensity, float saturation);
  /// How strongly wrinkles show: less on a smooth face.
  float GetWrinkleScale() const;

  /// Call it every frame. As `lineBlend` goes from 0 to 1 the lines thicken into the surface.
  void SetWireframe(bool wireframe, float lineBlend, int rendImgWidth, int rendImgHeight);
  /// Flashes the wireframe for a second.
  void BlinkWireframe();
  void HideCharacter();

  void DownsampleTextures(const TextureSwap& downsample);
  void UndoDownsampleTextures(const TextureSwap& undo);
  /// Lets go of textures and meshes; the head cannot be shown again.
  void DestroyResources();

  // The live preview: a wireframe that follows a face in the camera's picture

  void InitFacetrackPreview();
  /// `landmarks` are in pixels of the frame, y down; empty when no face was tracked.
  void UpdateFacetrackPreview(std::span<const Vec2> landmarks, int texWidth, int texHeight,
                              bool mirror, const render::SampledPtr& tex);

  // Control tracks. A value's z is ignored, and reads as 0.

  ControlTracks& GetControlTracks() { return _controlTracks; }
  const ControlTracks& GetControlTracks() const { return _controlTracks; }
  ControlTracks GetAnimCopyTrack() const { return _controlTracks; }
  void AssignControlTracks(ControlTracks tracks) { _controlTracks = std::move(tracks); }
  /// Makes still tracks, or resamples those that there are unless `nullPrevious`.
  void CreateAnimControlTracks(int trackLength, bool nullPrevious);
  void SetControlTracksForPerformance();

  /// An index out of range is reported, and reads as zero.
  Vec3 GetControlTrackValue(int controlIndex, int trackIndex) const;
  void SetControlTrackValue(Vec3 value, int controlIndex, int trackIndex);
  void SetControlHandleRecordingTrack(std::span<const Vec3> trackValues, int controlIndex);
  void GetCurrentControlTrackValues(LoopTime timer, std::span<Vec3> valuesOut) const;
  void ClearLoopRecordingTrack(int track);
  void ClearLoopRecordingTracks();
  /// Moves every sample the part `blend` of its way to zero.
  void ZeroAnimation(float blend);

  int GetControlAnimIndexMax() const;
  /// `time` counts samples. Outside the loop the floor is the last sample, the ceiling the first.
  int GetTrackIndexFloor(float time) const;
  int GetTrackIndexCeiling(float time) const;

  /// A clone of another shape is reported, and gets what fits.
  void CloneControlTracks(std::span<ControlTrack> clone) const;
  /// Fills tracks of any length, by repeating the input.
  static void CopyAnimDataToNewTracks(std::span<const ControlTrack> input,
                                      std::span<ControlTrack> output);

  // Kept here for the playback

  IdleState idle;
  WakeUpState wakeUp;
  PerformanceState performance;
  std::vector<FrameBlendshapeData> loopableBlendshapeData;

  // Tuning. While AdvancedTuning is set, every frame takes `Adv` and fits again if it changed.

  bool AdvancedTuning = false;
  bool AdvReset = false;  ///< Asks for the defaults.
  AdvancedTuningParams Adv;

  const AdvancedTuningParams& GetAdvancedTuning() const { return _adv; }
  bool GetClampBorders() const { return _adv.ClampBorders; }
  bool GetIdleEyesEnabled() const { return _adv.IdleEyes; }
  float GetEmojiScale() const { return _adv.EmojiScale; }

  // Saving

  /// Appends the head's record, and stores its photo and its fit.
  void Save(Bytes& s, bool bestCompression);
  /// Reads one record; false, with the head unchanged, when there is none. A thumbnail takes the
  /// small copy of the photo, and `dataOnlyMode` no photo. Apply makes the head ready. Throws,
  /// likewise, for a record that does not parse.
  bool Load(QV::Storage::InputStream& s, bool thumbnailMode, bool dataOnlyMode);
  /// Reads one record for the checksum of its photo.
  static std::optional<std::string> LoadImageId(QV::Storage::InputStream& s);

  bool IsModified() const { return _modified; }
  void SetModified(bool modified = true) { _modified = modified; }

 protected:
  void Wake() override;
  void Update() override;
  void OnApplicationQuit() override { GlobalShutdown(); }

 private:
  // character.cpp
  void InvalidateFit();
  void SetAdvancedTuning(const AdvancedTuningParams& adv);
  void ResetAdvancedTuningParams() { SetAdvancedTuning({}); }
  std::uint32_t CalcAdvancedTuningChecksum() const;
  void UpdateAdvancedTuningChecksum() { _lastAdvTuneCs = CalcAdvancedTuningChecksum(); }

  // character_fit.cpp
  void FollowLiveTuning();
  void AcceptLandmarks();
  void FitPose(const PhotoFace& face, bool calcOrientAndDist);
  void SetTransform();

  // character_lighting.cpp
  void ExtractLightingPrepModel();
  bool CreateAlbedoTextureFromJpg(Bytes jpgData);

  // character_cache.cpp
  std::string CalcIntemediateKey() const;
  Path CalcIntermediatePath() const;
  void LoadIntermediateOrDoApply();
  bool TryLoadIntermediate();
  void SaveIntermediate() const;

  // character_render.cpp
  /// Turns a pose and shows it, its wrinkles too; `turned` once TurnPose has turned it already.
  void ShowPose(const WrinkleBlend& wrinkles, bool turned = false);
  void WriteBlendShapesToMesh();
  /// Turning a pose in `channels` by the head bone takes three steps, so that heads posed together
  /// turn on the work threads: the first and last on the main thread, TurnPose on any.
  std::optional<Shroud::Following> PrepareToTurn(const zq::HeadChannels& channels);
  void TurnPose(const zq::HeadChannels& channels,
                const std::optional<Shroud::Following>& shroud) const;
  void WriteTurnedToMesh(const zq::HeadChannels& channels, bool shroudFollowed);
  void ComputeHeadBoneRotation();
  void WriteMaterialParams(render::Material& mat) const;
  Vec4 MainLightObjectDirSpec() const;
  void WritePosPerspDist();
  void ShowAlbedo();
  void SwapTextures(const TextureSwap& swap);

  // character_wireframe.cpp
  void ShowWires(Vec4 lineWidth, Vec2 wireScaleOffset);
  void WriteBarycentricMeshPositions();
  float FollowTrackedFace(std::span<const Vec2> landmarks);

  QV::ImageStore::ImageBytes _imgBytes;
  std::string _imgChecksum;
  render::TexturePtr _imgTexture;
  bool _thumbnailMode = false;

  AdvancedTuningParams _adv;
  std::uint32_t _lastAdvTuneCs = 0;  // Of the tuning that the fit was made with.
  ControlTracks _controlTracks;
  bool _modified = false;

  // The stages of the fit, and what they leave
  bool _landmarksValid = false;
  bool _cameraParamsValid = false;
  bool _deformedMeshValid = false;
  bool _extractedLightingValid = false;
  FittedMesh _fitted;
  BlinkLimits _blinkLimits;
  float _tongueReach = 1;
  TongueSwing _tongueSwing;
  GazeReach _gazeReach;
  float _frownReach = 1;
  HeadLighting _lighting;
  std::vector<Vec2> _deformProjUVs;  // In the photo, and in the albedo once there is one.
  render::TexturePtr _albedoTexture;
  QV::ImageStore::ImageBytes _albedoTextureJpg;
  std::string _albedoTextureJpgCsum;

  engine::Ref<render::MeshRenderer> _renderer, _wrinklesRenderer, _wiresRenderer;
  render::MeshPtr _mesh, _regionMesh;
  Mat4 _mHeadBone{1};
  bool _destroyedResources = false;

  render::MeshPtr _bcMesh;  // Only while wires are shown.
  float _blinkWireTimeRemain = 0;
  std::optional<FacetrackPreview> _facetrackPreview;
};
