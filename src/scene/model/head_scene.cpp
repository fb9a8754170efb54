// A scene's life, its photo and its identity.
#include "scene/model/head_scene.h"

#include <algorithm>
#include <cmath>

#include "core/checksum.h"
#include "core/image_tools.h"
#include "core/report.h"
#include "core/search_tag.h"
#include "scene/model/scene_hooks.h"
#include "tuning/record/tunables.h"

namespace {

constexpr int SmallestPhotoSide = 64;

void LogGuidWhenItChanges(const std::string& guid) {
  // Shared by all scenes: a guid is logged when it differs from the last one seen in any of them.
  static std::string s_lastGuid;
  if (guid == s_lastGuid) return;
  s_lastGuid = guid;
  Log::Info("GUID: {}", guid);
}

}  // namespace

const engine::Template& HeadScene::Template() {
  static const engine::Template source{"HeadScene",
                                       [](engine::Object& object) { object.Add<HeadScene>(); }};
  return source;
}

void HeadScene::Wake() {
  CreateCameras();
  // Copied once, so a later change to the tunables does not reach a scene that is already awake.
  AnimThumbHeight = Tuner::Data.SceneAnimThumbHeight;
  AnimThumbMaxFrames = Tuner::Data.SceneAnimThumbMaxFrames;
  AnimThumbMaxFPS = Tuner::Data.SceneAnimThumbMaxFPS;
  AnimThumbQuality = Tuner::Data.SceneAnimThumbQuality;
  AnimThumbBlurFrames = Tuner::Data.SceneAnimThumbBlurFrames;
  AnimThumbBlurPadFrames = Tuner::Data.SceneAnimThumbBlurPadFrames;
}

void HeadScene::Update() {
  // The object may live on after DestroyResources, and without this test the next frame would set
  // its render textures up again.
  if (_destroyedResources) return;
  LogGuidWhenItChanges(_guid);
  // Thumbnails and recordings choose their own target size, which the screen's must not replace
  // halfway.
  if (!_thumbnailMode && !_viewBeforeRecording) SetupRenderTexForScreen();
  UpdateWireframe();
  UpdatePostEffectCamera();
}

void HeadScene::DestroyResources() {
  _destroyedResources = true;
  for (const auto& character : _chars) character->DestroyResources();
  if (_bgimg) _bgimg->DestroyResources();
  _bgImageTexture = nullptr;
  _bgImageBytes = nullptr;
  DestroyRenderTextures();
}

void HeadScene::OnDestroy() {
  _audioStreamer.reset();
  _recorder.reset();
  DiscardPhotoAndCharacters();
  DestroyCameras();
}

void HeadScene::Discard(const engine::Ref<engine::Component>& component) {
  if (!component) return;
  // Destruction may wait until the end of the frame. Hidden at once, an old photo or head is not
  // drawn together with its replacement.
  component->Owner().SetActive(false);
  component->Owner().Destroy();
}

// The photo

bool HeadScene::CreateFromImageFile(const Path& path, bool newGuid) {
  const QV::ImageStore::ImageBytes bytes = QV::ImageStore::LoadImageBytesFromFile(path);
  // Nothing has been reset yet, so an unreadable file leaves the present scene as it is. Bytes
  // that turn out to be no usable picture fail later, when the old photo and heads are already
  // gone.
  if (!bytes || bytes->empty()) {
    Log::Error("Couldn't read image: {}", path.string());
    return false;
  }
  const bool created = CreateFromImageBytes(bytes, newGuid, path);
  if (!created) Log::Error("Failed loading image: {}", path.string());
  return created;
}

bool HeadScene::CreateFromImageBytes(QV::ImageStore::ImageBytes imgBytes, bool newGuid,
                                     const Path& sourcePath) {
  if (!QV::Report::Assert(imgBytes != nullptr, "imgBytes null") ||
      !QV::Report::Assert(!imgBytes->empty(), "imgBytes length 0")) {
    return false;
  }
  BeginNewScene(newGuid);
  // Must follow BeginNewScene, whose Reset drops the scene's bytes and checksum. The parameter
  // holds the new bytes meanwhile.
  _bgImageBytes = std::move(imgBytes);
  auto texture = QV::ImageStore::GetOrCreateTexture(_bgImageChecksum, _bgImageBytes, true);

  const IVec2 size = texture ? texture->Size() : IVec2(-1);
  // A picture that could not be decoded has size -1 here and fails the same test. The shorter side
  // counts, so 4000 x 50 is refused too.
  if (std::min(size.x, size.y) < SmallestPhotoSide) {
    SceneHooks::Current().eventFailedImageLoad(sourcePath.extension().string(), size);
    return false;
  }
  Log::Info("Creating texture from JPG bytes: Resolution = {},{}", size.x, size.y);
  SetupFromTexture(std::move(texture));
  DetectFaces();
  return true;
}

void HeadScene::CreateFromTexture(render::Texture& texture, bool newGuid) {
  BeginNewScene(newGuid);
  auto stored = QV::ImageStore::GetOrCreateTexture(texture, _bgImageChecksum, _bgImageBytes);
  if (!QV::Report::Assert(stored != nullptr)) return;
  Log::Info("Creating texture from src texture: Resolution = {},{}", stored->Width(),
            stored->Height());
  SetupFromTexture(std::move(stored));
  DetectFaces();
}

void HeadScene::BeginNewScene(bool newGuid) {
  // The guid comes before Reset, because Reset calls UpdateCreator, which stores the current guid
  // as the creator's. Reset then clears the path that NewGuid has set.
  if (newGuid) NewGuid();
  Reset();
  SetModified();
}

void HeadScene::SetupFromTexture(render::TexturePtr texture) {
  _bgImageTexture = std::move(texture);
  // The texture has to be in place by now, since the framing depends on the photo's shape.
  SetupCamerasForScreen();
  CreateBGImage();
}

void HeadScene::CreateBGImage() {
  Discard(_bgimg);
  _bgImageTexture->name = "scene background";
  _bgimg = engine::Instantiate(BGImage::Template()).Require<BGImage>();
  _bgimg->SetTexture(_bgImageTexture);
  _bgimg->Apply();
  // At z = 5 - 7.5 = -2.5 the photo lies behind the heads' origin, and 7.5 from a camera at z = 5,
  // between the clip planes at 1 and 10.
  _bgimg->Owner().SetPosition({0, 0, CameraDistance - BGImageDistance});
  AttachRenderTextures();
}

void HeadScene::Reset() {
  UpdateCreator();
  _path.clear();
  DiscardPhotoAndCharacters();
  _facetrackPreview.reset();
  AttachRenderTextures();
}

void HeadScene::DiscardPhotoAndCharacters() {
  // The members are emptied before their objects are discarded, so the scene never refers to an
  // object on its way out.
  Discard(std::exchange(_bgimg, nullptr));
  for (const auto& character : std::exchange(_chars, {})) Discard(character);
  _charOrder.clear();
  _faces.clear();
  _bgImageTexture = nullptr;
  _bgImageBytes = nullptr;
  _bgImageChecksum.clear();
}

Vec2 HeadScene::GetTextureSize() const {
  return _bgImageTexture ? _bgImageTexture->Size() : IVec2();
}

float HeadScene::GetImageAspect() const {
  // In the live preview the camera frame's size stands in for the photo's: 1280 x 720 gives about
  // 1.78. Reset ends the preview, and the photo counts again.
  const Vec2 size = _facetrackPreview ? Vec2(*_facetrackPreview) : GetTextureSize();
  return size.y > 0 ? size.x / size.y : 1;
}

float HeadScene::GetImageLum() const {
  return _bgImageTexture ? QV::ImageStore::GetImageLum(*_bgImageTexture) : 0;
}

// Identity and timing

void HeadScene::NewGuid() {
  _guid = QV::Storage::GenerateGuid();
  // The path now equals the guid's own, which is what CanEdit compares.
  _path = GetScenePath();
  SetModified();
  Log::Info("NewGuid() - {}", _guid);
}

void HeadScene::UpdateCreator() {
  const auto& identityId = SceneHooks::Current().identityId;
  // Without the hook the creator stays as it was. With it, Change marks the scene modified only if
  // the user or the guid differs.
  if (!identityId) return;
  Change(_creatorUser, identityId());
  Change(_creatorGuid, OptionalText(_guid));
}

void HeadScene::SetShareTag1(const OptionalText& tag) {
  // The tag is prepared before the comparison, so entering one that comes to the same searchable
  // form does not mark the scene as modified.
  Change(_shareTag1, QV::AwsUtils::PrepTag(tag, true));
}

void HeadScene::SetShareTag2(const OptionalText& tag) {
  Change(_shareTag2, QV::AwsUtils::PrepTag(tag, true));
}

bool HeadScene::CheckSceneForProfanity() const {
  // This hook has to be set before the call; identityId, by contrast, may be empty.
  const auto& isProfane = SceneHooks::Current().profanityCheck;
  return isProfane(_shareTag1.value_or("")) || isProfane(_shareTag2.value_or("")) ||
         std::ranges::any_of(_texts, isProfane, &TextObjectStore::text);
}

// The frequency must be set first and not be 0: 120 samples at 30 Hz give 4 seconds. Changing the
// frequency afterwards changes the count, as only the seconds are stored.
void HeadScene::SetLoopLengthFromCount(int samples) {
  _loopLengthSeconds = samples / _loopFrequencyHz;
  // Rounded down, the length would give one sample fewer than the tracks have.
  if (GetLoopLength() < samples) _loopLengthSeconds = std::nextafter(_loopLengthSeconds, INFINITY);
}

bool HeadScene::IsModified() const {
  // Heads keep their own flags, so SetModified(false) alone does not make this false.
  return _modified || std::ranges::any_of(_chars, &Character::IsModified);
}
