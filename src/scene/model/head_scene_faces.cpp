// The faces in a scene's photo, and the heads that are made from them.
#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "core/perf.h"
#include "core/report.h"
#include "head/head_hooks.h"
#include "head/head_templates.h"
#include "platform/engine/screen.h"
#include "scene/model/head_scene.h"

namespace {

using QV::Facetrack;
constexpr int PointsPerFace = Facetrack::DlibLandmarkCount;

/// Brows, eyes, nose, mouth and cheeks: what a face's button has to cover.
bool IsInFaceBox(int landmark) {
  // The comparisons are strict, so this test leaves in the two jaw ends themselves and drops the
  // points between them.
  const bool isChin = landmark > Facetrack::LeftJaw && landmark < Facetrack::RightJaw;
  return Facetrack::IsUserEditableLandmark(landmark) && !Facetrack::IsSkullLandmark(landmark) &&
         !isChin;
}

}  // namespace

// The old faces go even if the model fails to load, leaving the scene without faces. Heads already
// in _chars stay, but their links are lost with the faces.
void HeadScene::DetectFaces() {
  _faces.clear();
  const HeadHooks& hooks = HeadHooks::Current();
  if (!hooks.loadFaceModel()) return;

  // Faces lie back to back, so face 2 starts at 2 * PointsPerFace. Entries past the returned count
  // hold no face.
  std::vector<Vec2> landmarks(FacetrackMaxFaceCount * PointsPerFace);
  const int count = FindFaceMulti(FacetrackMaxFaceCount, landmarks);
  for (int face = 0; face < count; ++face) AddDetectedFaceAt(landmarks, face * PointsPerFace);
  hooks.unloadFaceModel();
}

// landmarksOut needs room for maxFaceCount whole faces. Just the faces that were found are
// normalized, and the return value tells how many those are.
int HeadScene::FindFaceMulti(int maxFaceCount, std::span<Vec2> landmarksOut) const {
  if (!QV::Report::Assert(_bgImageTexture != nullptr)) return 0;
  const Picture& photo = _bgImageTexture->Pixels();
  const auto search = [&](int minRez) {
    return Facetrack::DlibFindFaces(Facetrack::Upright(photo), {minRez, Perf::GetDlibMaxRez()},
                                    maxFaceCount, landmarksOut);
  };
  int count = search(0);
  // A second search is made when the first finds nothing and the photo's longer side is below
  // DlibMinRez, this time asking for that minimum resolution.
  if (count == 0 && std::max(photo.width, photo.height) < Facetrack::DlibMinRez) {
    count = search(Facetrack::DlibMinRez);
  }
  Facetrack::Normalize(landmarksOut.first(count * PointsPerFace), photo.Size());
  return count;
}

void HeadScene::AddDetectedFaceAt(std::span<const Vec2> landmarks, int start) {
  // The signed size lets the difference go negative when start lies past the end, so that case is
  // refused too instead of wrapping round to a huge number.
  if (start < 0 || std::ssize(landmarks) - start < PointsPerFace) {
    throw std::out_of_range("The landmark array is too short for a whole face");
  }
  AddDetectedFace(landmarks.subspan(start).first<PointsPerFace>());
}

void HeadScene::AddDetectedFace(FaceLandmarks landmarks) {
  DetectedFace face;
  std::ranges::copy(landmarks, face.landmarks.begin());
  _faces.push_back(face);
  // The box is worked out after the push because CalcFaceMinMaxPos finds the face by its index in
  // _faces.
  CalcFaceMinMaxPos(GetDetectedFaceCount() - 1);
  SetModified();
}

void HeadScene::CalcFaceMinMaxPos(int face) {
  auto& [landmarks, minPos, maxPos, charPos] = _faces.at(face);
  // Landmark 0 seeds the box without being tested by IsInFaceBox, so it counts whatever that would
  // say.
  Vec2 min = landmarks[0], max = min;
  for (int i = 1; i < PointsPerFace; ++i) {
    if (!IsInFaceBox(i)) continue;
    min = glm::min(min, landmarks[i]);
    max = glm::max(max, landmarks[i]);
  }
  // Turns photo fractions from 0 to 1 into scene units centred on the photo. With an aspect of
  // 1.5, the point (0.75, 0.25) becomes (0.75, -0.5).
  const Vec2 halfPhoto(GetImageAspect(), 1);
  minPos = halfPhoto * (2.0f * min - 1.0f);
  maxPos = halfPhoto * (2.0f * max - 1.0f);
}

// The head goes first, since its index is read from the face. That lookup also throws on a bad
// face index before anything is erased. Later faces move down by one.
void HeadScene::DestroyDetectedFace(int face) {
  DestroyCharacterForDetectedFace(face);
  _faces.erase(_faces.begin() + face);
  SetModified();
}

// Heads

void HeadScene::CreateCharactersFromAllFaces() {
  for (int face = 0; face < GetDetectedFaceCount(); ++face) {
    // Faces that already have a head are skipped, so a repeated call adds no duplicates.
    if (_faces[face].charPos == NoCharacter) CreateNewCharacterFromBackgroundFace(face);
  }
}

void HeadScene::CreateNewCharacterFromBackgroundFace(int face) {
  DetectedFace& source = _faces.at(face);
  if (!QV::Report::Assert(source.charPos == NoCharacter)) return;
  // The count before the head is added is the index it will get, so this must come before the next
  // call.
  source.charPos = GetCharCount();
  CreateNewCharacterFromBackground(source.landmarks);
}

void HeadScene::CreateNewCharacterFromBackground(FaceLandmarks landmarks) {
  Character& character = AddCharacter();
  character.SetImage(_bgImageChecksum, _bgImageBytes);
  character.CreateAnimControlTracks(GetLoopLength(), false);
  std::ranges::copy(landmarks, character.Landmarks.begin());
  character.LandmarksSetManually();
  character.Apply();
  // AttachRenderTextures reaches just the heads that exist when it runs, so a new one is handed
  // the current targets here.
  character.SetRenderTextures(_blendRendTex, _blendRendTex);
  UpdateCharOrder();
  SetModified();
}

// The reference is to the character itself, not to its slot in _chars, so it survives growth of
// the vector. The caller must run UpdateCharOrder once the landmarks are in place.
Character& HeadScene::AddCharacter() {
  return *_chars.emplace_back(
      engine::Instantiate(HeadTemplates::CharacterObject()).Require<Character>());
}

void HeadScene::DestroyCharacterForDetectedFace(int face) {
  if (const int index = _faces.at(face).charPos; index != NoCharacter) DestroyCharacter(index);
}

// Erasing shifts later heads down, so the faces' links must follow. With heads 0, 1 and 2,
// removing 1 unlinks its face, turns link 2 into 1 and leaves 0 alone.
void HeadScene::DestroyCharacter(int index) {
  Discard(_chars.at(index));
  _chars.erase(_chars.begin() + index);
  for (DetectedFace& face : _faces) {
    if (face.charPos == index) face.charPos = NoCharacter;
    // Also runs for a face just unlinked above, so NoCharacter must not be greater than a valid
    // index.
    if (face.charPos > index) --face.charPos;
  }
  UpdateCharOrder();
  SetModified();
  Cleanup(0);
}

// Compares addresses, not contents, so an equal copy is not found and gives NoCharacter.
int HeadScene::GetCharIndex(const Character& character) const {
  const auto found = std::ranges::find(_chars, &character, &engine::Ref<Character>::Get);
  return found == _chars.end() ? NoCharacter : static_cast<int>(found - _chars.begin());
}

// Ranks heads by nose position, larger y and smaller x first. With an aspect of 1.5, a nose at
// (0.2, 0.5) scores 1.7 and one at (0.8, 0.6) scores 0.9, so the first gets rank 0. Equal scores
// keep their index order.
void HeadScene::UpdateCharOrder() {
  const auto upAndLeft = [&](int index) {
    const Vec2 nose = GetChar(index).Landmarks[Facetrack::NoseTip];
    return nose.y + GetImageAspect() * (1 - nose.x);
  };
  std::vector<int> ranked(_chars.size());
  std::iota(ranked.begin(), ranked.end(), 0);
  std::ranges::stable_sort(ranked, std::greater{}, upAndLeft);

  _charOrder.resize(ranked.size());
  // Inverts the list, from head by rank to rank by head: ranked {2, 0, 1} gives _charOrder {1, 2,
  // 0}.
  for (int rank = 0; rank < GetCharCount(); ++rank) _charOrder[ranked[rank]] = rank;
}

void HeadScene::Apply() {
  for (const auto& character : _chars) character->Apply();
}

bool HeadScene::WillApplyBeSlow() const {
  return std::ranges::any_of(_chars, &Character::WillApplyBeSlow);
}

float HeadScene::CalcAvgHeadScaleRelImage() const {
  Vec2 mean;
  for (const auto& character : _chars) {
    mean += character->CalcOverallLandmarkScale() / static_cast<float>(_chars.size());
  }
  // Dividing x by the aspect relates it to the photo's width, as y is to its height. A mean of
  // (0.6, 0.5) at an aspect of 1.5 gives 0.4.
  return std::min(mean.x / GetImageAspect(), mean.y);
}

void HeadScene::SetCharacterVisibility(bool visible) {
  for (const auto& character : _chars) character->Owner().SetActive(visible);
}

// The live preview

void HeadScene::CreateForFacetrackPreview(int width, int height, float scaleX, float scaleY) {
  const IVec2 screen = engine::Screen::Size();
  const float orthoSize = screen.y / scaleY;
  Log::Info(
      "Create 3D preview: width:{} height:{} scaleX:{} scaleY:{} screenX:{} screenY:{} "
      "orthoSize:{}",
      width, height, scaleX, scaleY, screen.x, screen.y, orthoSize);
  BeginNewScene(true);
  // Must be set before the calls below: SetupCameras asserts a photo or a preview, Frame picks its
  // far plane by it, and AttachRenderTextures enables the scene camera for it.
  _facetrackPreview = {width, height};
  AddCharacter().InitFacetrackPreview();
  UpdateCharOrder();

  DestroyRenderTextures();
  Discard(std::exchange(_blendCam, nullptr));
  SetupCamerasForScreen();
  // Comes last because SetupCamerasForScreen has just set this size through Frame. A later
  // SetupCameras replaces it again.
  _sceneCam->orthographicSize = orthoSize;
}

void HeadScene::UpdateFacetrackPreview(std::span<const Vec2> landmarks, bool mirror,
                                       const render::SampledPtr& texture) {
  // Updates that arrive without an active preview or a head are dropped silently.
  if (_chars.empty() || !_facetrackPreview) return;
  GetChar(0).UpdateFacetrackPreview(landmarks, _facetrackPreview->x, _facetrackPreview->y, mirror,
                                    texture);
}

void HeadScene::HidePreviewCharacter() {
  if (!_chars.empty()) GetChar(0).HideCharacter();
}
