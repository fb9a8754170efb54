// From a photo to a fitted mesh.
#include "core/perf.h"
#include "core/report.h"
#include "head/character.h"
#include "head/character_globals.h"
#include "head/head_hooks.h"

using QV::Facetrack;

void Character::Apply() {
  // Comes before the readiness test, because a changed tuning clears _extractedLightingValid and
  // so lets a finished head through to a new fit.
  if (AdvancedTuning) FollowLiveTuning();
  if (!_imgTexture || _extractedLightingValid) return;
  if (_landmarksValid || ComputeLandmarks()) LoadIntermediateOrDoApply();
}

void Character::FollowLiveTuning() {
  // The exchange lowers the flag as it reads it, so one request resets the tuning once.
  if (std::exchange(AdvReset, false)) ResetAdvancedTuningParams();
  if (CalcAdvancedTuningChecksum() == _lastAdvTuneCs) return;
  _deformedMeshValid = false;
  _extractedLightingValid = false;
  _modified = true;
}

bool Character::ComputeLandmarks() {
  // Cleared first, so that each early return below leaves the head without valid landmarks.
  _landmarksValid = false;
  if (!QV::Report::Assert(_imgTexture != nullptr)) return false;
  _cameraParamsValid = false;
  _deformedMeshValid = false;

  if (auto& facetrack = CharacterGlobals::Get().facetrack; !facetrack) facetrack.emplace();
  const HeadHooks& hooks = HeadHooks::Current();
  if (!hooks.loadFaceModel()) return false;
  const Picture& photo = _imgTexture->Pixels();
  const int faces = Facetrack::DlibFindFaces(
      Facetrack::Upright(photo), {Facetrack::DlibMinRez, Perf::GetDlibMaxRez()}, 1, Landmarks);
  // Runs before the result is tested, so the model is unloaded whether or not a face was found.
  hooks.unloadFaceModel();
  if (faces == 0) return false;

  // The search gives pixels, and the rest of the class expects parts of the photo: x = 300 in a
  // photo 600 wide becomes 0.5.
  Facetrack::Normalize(Landmarks, photo.Size());
  AcceptLandmarks();
  return true;
}

void Character::LandmarksSetManually() {
  AcceptLandmarks();
  InvalidateFit();
}

/// Generates the derived points as a load will, so that a saved head finds its fit in the cache.
void Character::AcceptLandmarks() {
  Facetrack::GenerateProceduralLandmarks(Landmarks, 0, false);
  _landmarksValid = true;
}

Vec2 Character::CalcOverallLandmarkScale() const { return CalcLandmarkScale(Landmarks); }

void Character::QuickDeformToNewLandmarks() {
  LandmarksSetManually();
  // With both arguments false, a head that is already placed keeps its pose, and the blink,
  // tongue, gaze and frown limits stay those of the last whole fit. The lighting is left invalid,
  // so the next Apply does the full work.
  DeformMeshToLandmarks(false, false);
  WriteToMesh();
}

void Character::DeformMeshToLandmarks(bool computeOrient, bool calcOrientAndDist) {
  _deformedMeshValid = false;
  if (!QV::Report::Assert(_landmarksValid && (_imgTexture || _facetrackPreview))) return;

  const Vec2 size = _facetrackPreview ? _facetrackPreview->frameSize : _imgTexture->Size();
  // Normalized landmarks have lost the picture's shape, so the aspect ratio goes with them: 1200
  // by 800 gives 1.5.
  const PhotoFace face{Landmarks, size.x / size.y, _facetrackPreview.has_value()};
  if (computeOrient || !IsPlaced()) FitPose(face, calcOrientAndDist);
  SetTransform();

  using enum FaceFitter::Detail;
  _fitted = CharacterGlobals::Get().fitter.Deform(face, *this, _adv,
                                                  calcOrientAndDist ? Whole : FaceOnly);
  _deformProjUVs = _fitted.deformProjUncroppedUVs;
  if (calcOrientAndDist) {
    // The order counts: the lid shares are computed from these blink limits, and the tongue's
    // swing from its reach.
    _blinkLimits = CalcEyesClose(GetHeadset(), _fitted.mDeformOffsets, _fitted.deformBasePositions);
    _fitted.lidRevealShares = LidRevealShares(GetHeadset(), _blinkLimits);
    _tongueReach =
        CalcTongueReach(GetHeadset(), _fitted.mDeformOffsets, _fitted.deformBasePositions);
    _tongueSwing = CalcTongueSwing(GetHeadset(), _fitted.mDeformOffsets,
                                   _fitted.deformBasePositions, *this, _tongueReach);
    _gazeReach = CalcGazeReach(GetHeadset(), _fitted.mDeformOffsets, _fitted.deformBasePositions);
    _frownReach = CalcFrownReach(GetHeadset(), _fitted.mDeformOffsets, _fitted.deformBasePositions);
  }

  SetNeutralAndApply();
  if (ShroudObject) ShroudObject->UpdateFromChar();
  _deformedMeshValid = true;
  // The lighting belonged to the previous mesh, so the caller has to prepare or extract it again.
  _extractedLightingValid = false;
  if (AdvancedTuning) UpdateAdvancedTuningChecksum();
}

void Character::FitPose(const PhotoFace& face, bool calcOrientAndDist) {
  const FaceFitter& fitter = CharacterGlobals::Get().fitter;
  HeadPose& pose = *this;
  // A rough estimate is not marked as valid, so a later whole fit refines it. A pose that is
  // already valid, refined or cached, passes both branches unchanged.
  if (!calcOrientAndDist || _facetrackPreview) {
    pose = fitter.EstimatePose(face);
    _cameraParamsValid = false;
  } else if (!_cameraParamsValid) {
    pose = fitter.RefineOrient(face, fitter.EstimatePose(face));
    _cameraParamsValid = true;
    _modified = true;
  }
  // Done in all cases, since it depends on the landmarks as well as on the pose.
  TransToImage = fitter.CalcTranslation(face, pose);
  RotOffset = Vec3(0);
}

// FitPose changes only the HeadPose fields; until this runs, the object in the scene still stands
// where it was.
void Character::SetTransform() {
  Owner().SetRotation(EulerToQuat(RotToImage));
  Owner().SetLocalScale(ScaleToImage);
  Owner().SetPosition(TransToImage);
  WritePosPerspDist();
}
