// A photo, the faces in it, the heads made from them, its captions and its loop. Main thread only.
//
// In the world the photo is 2 high and centred on the origin. The cameras look at it from +z, so x
// grows to the left. Two blend cameras draw the heads' wrinkles into textures, which the heads read
// back while the scene camera draws.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "animation/playback/animated_scene.h"
#include "core/image_store.h"
#include "head/character.h"
#include "head/facetrack.h"
#include "platform/render/camera.h"
#include "scene/encode/anim_gif.h"
#include "scene/encode/audio_streamer.h"
#include "scene/encode/movie_recording.h"
#include "scene/model/bg_image.h"
#include "scene/model/post_effect.h"
#include "scene/model/scene_store.h"

class HeadScene : public AnimatedScene {
 public:
  static constexpr float CameraDistance = 5;
  static constexpr float NearClipPlane = 1;
  static constexpr float FarClipPlane = 10;
  static constexpr float FarClipPlaneFacetrackPreview = 30;
  static constexpr float BGImageDistance = 7.5f;
  static constexpr int FacetrackMaxFaceCount = 25;
  static constexpr int TextVersion = 2;
  static constexpr float LineBlendLength = 2;  ///< Seconds that the wireframe takes to fade.
  static constexpr int SceneLayer = 0;
  /// The photo's, which the scene camera sees as well.
  static constexpr int PhotoLayer = BGImage::Layer;
  static constexpr int PostEffectLayer = 9;
  /// In place of a head's index.
  static constexpr int NoCharacter = -1;
  static constexpr int WholeScene = -1;

  using HeadSceneStore = ::HeadSceneStore;
  using TextObjectStore = ::TextObjectStore;
  using FaceLandmarks = std::span<const Vec2, Character::LandmarkCount>;
  using OptionalText = std::optional<std::string>;

  struct DetectedFace {
    std::array<Vec2, Character::LandmarkCount> landmarks;  ///< 0 to 1 over the photo, y up.
    /// Its box, without forehead and chin, over a centred photo that is 2 high; x to the right.
    Vec2 minPos, maxPos;
    int charPos = NoCharacter;  ///< The head that was made from it.
  };

  struct Mashup {
    OptionalText userId, sceneId;
  };

  /// An animated thumbnail. Times are seconds of the loop.
  struct VideoTileParams {
    int character = WholeScene;
    int width = -1, height = 0;
    int frames = 1;
    bool crop = true;
    float startTime = 0, length = 0;
    int motionBlur = 0;     ///< Further renders that a frame with motion averages.
    int motionBlurPad = 0;  ///< Steps after those during which the shutter is closed.
    int quality = 75;
  };

  struct MovieParams {
    IVec2 size;
    bool superSample = true;  ///< Where the user has asked for high resolution.
    bool crop = true;
    float fps = 0;  ///< 0 for real time, where the scene goes on drawing itself in each frame.
    bool recordAudio = false;
  };

  using RecorderCallback = MovieRecording::DoneCallback;
  using DoneMergingAudioAndVideo = std::function<void(bool mergeSuccessful)>;

  /// An object with an empty scene. Heads need Character::GlobalInit.
  static const engine::Template& Template();

  // The photo. Each way to a new one also finds its faces, and makes no heads.

  /// False for bytes that are no picture of at least 64 x 64 pixels.
  bool CreateFromImageBytes(QV::ImageStore::ImageBytes imgBytes, bool newGuid,
                            const Path& sourcePath);
  bool CreateFromImageFile(const Path& path, bool newGuid);
  /// A texture above the image store's limit is reduced in place.
  void CreateFromTexture(render::Texture& texture, bool newGuid);
  /// Only shows the texture as the photo.
  void SetupFromTexture(render::TexturePtr texture);
  /// Drops photo, faces and heads. Captions, tags, timing and ids stay.
  void Reset();
  /// Lets go of everything large, ahead of the object's destruction.
  void DestroyResources();

  const render::TexturePtr& GetImageTexture() const { return _bgImageTexture; }
  const render::TexturePtr& GetBGTexture() const { return _bgImageTexture; }
  const std::string& GetBGImageChecksum() const { return _bgImageChecksum; }
  engine::Ref<BGImage> GetBGImageInstance() const { return _bgimg; }
  /// Zero without a photo.
  Vec2 GetTextureSize() const;
  /// Width over height; 1 without a photo.
  float GetImageAspect() const;
  float GetImageLum() const;

  // Faces and heads. An index out of range throws std::out_of_range.

  /// Replaces the faces by those that the finder sees.
  void DetectFaces();
  /// Searches with the model as it is; writes one face after another, and answers their number.
  int FindFaceMulti(int maxFaceCount, std::span<Vec2> landmarksOut) const;
  void AddDetectedFace(FaceLandmarks landmarks);
  void AddDetectedFaceAt(std::span<const Vec2> landmarks, int start);
  /// After a change to a face's landmarks.
  void CalcFaceMinMaxPos(int face);
  /// With its head, if it has one.
  void DestroyDetectedFace(int face);
  DetectedFace& GetDetectedFace(int face) { return _faces.at(face); }
  int GetDetectedFaceCount() const { return static_cast<int>(_faces.size()); }

  void CreateCharactersFromAllFaces();
  void CreateNewCharacterFromBackgroundFace(int face);
  /// Fits a head that belongs to no face.
  void CreateNewCharacterFromBackground(FaceLandmarks landmarks);
  void DestroyCharacterForDetectedFace(int face);
  void DestroyCharacter(int index);

  Character& GetChar(int index) const override { return *_chars.at(index); }
  int GetCharCount() const override { return static_cast<int>(_chars.size()); }
  /// NoCharacter for a head of another scene.
  int GetCharIndex(const Character& character) const;
  const std::vector<engine::Ref<Character>>& GetCharList() const { return _chars; }
  /// Each head's rank, from the top left of the photo.
  const std::vector<int>& GetCharOrders() const { return _charOrder; }
  void UpdateCharOrder();

  /// Makes every head ready to show.
  void Apply();
  bool WillApplyBeSlow() const;
  /// The size of a typical face, as a part of the photo.
  float CalcAvgHeadScaleRelImage() const;
  void SetCharacterVisibility(bool visible);

  // Captions

  int textVersion = 0;  ///< The convention of their coordinates.

  void CreateText(TextObjectStore text) { _texts.push_back(std::move(text)); }
  void DeleteTexts() { _texts.clear(); }
  void SetTexts(std::vector<TextObjectStore> texts) { _texts = std::move(texts); }
  std::vector<TextObjectStore>& GetTexts() { return _texts; }
  int GetTextCount() const { return static_cast<int>(_texts.size()); }
  int GetTextVersion() const { return textVersion; }
  /// Whether a caption or a share tag holds a bad word.
  bool CheckSceneForProfanity() const;

  // The loop

  float GetAnimationLoopLength() const override { return _loopLengthSeconds; }
  void SetAnimationLoopLength(float seconds) { _loopLengthSeconds = seconds; }
  float GetLoopFrequency() const override { return _loopFrequencyHz; }
  void SetLoopFrequency(float hertz) { _loopFrequencyHz = hertz; }
  /// In samples.
  int GetLoopLength() const { return static_cast<int>(_loopLengthSeconds * _loopFrequencyHz); }
  void SetLoopLengthFromCount(int samples);

  // Identity

  void NewGuid();
  const std::string& GetGuid() const { return _guid; }
  /// Makes the user who is signed in the creator, under the current guid.
  void UpdateCreator();
  const OptionalText& GetCreator() const { return _creatorUser; }
  const OptionalText& GetCreatorSceneId() const { return _creatorGuid; }

  /// The scene whose animation was remixed into this one.
  const Mashup& GetMashup() const { return _mashup; }
  void SetMashup(OptionalText userId, OptionalText sceneId) { _mashup = {userId, sceneId}; }
  void ClearMashup() { _mashup = {}; }

  /// Tags are kept in the form in which they are searched for.
  void SetShareTag1(const OptionalText& tag);
  void SetShareTag2(const OptionalText& tag);
  const OptionalText& GetShareTag1() const { return _shareTag1; }
  const OptionalText& GetShareTag2() const { return _shareTag2; }

  // The scene's file. Saving the scene's own, and loading data only, need a SceneHost.

  /// Writes the scene's own file and its thumbnails, if anything has changed.
  void Save();
  /// Throws when it cannot write; the old file is then still there, and the scene still modified.
  void Save(const Path& path);
  /// False, with the scene untouched, when the file or its photo is missing or unsound. A head
  /// that cannot be read is left out. `thumbnailMode` takes the photo's small copy, and
  /// `dataOnlyMode` none.
  bool Load(Path path, bool apply, bool thumbnailMode, bool dataOnlyMode);
  /// Leaves the scene set up to draw its still thumbnail.
  bool LoadAsThumbnail(const Path& path, bool apply, bool superSample);

  void SaveUndo(int slot) { Save(GetSceneUndoPath(slot)); }
  bool LoadUndo(int slot) { return Load(GetSceneUndoPath(slot), true, false, false); }
  static bool CheckUndoExists(int slot);
  static void DeleteUndo(int slot) { DeleteUndo(GetSceneUndoPath(slot)); }
  static void DeleteUndo(const Path& path);

  // These read only the head of a file, and give nothing for a missing or unsound one.
  static std::optional<HeadSceneStore> LoadHeadSceneStore(const Path& path);
  static std::optional<ThumbDims> LoadThumbDims(const Path& path) {
    return LoadHeadSceneStore(path);
  }
  static std::optional<std::string> LoadImageId(const Path& path);

  static void DeleteLocalSceneAndThumb(std::string_view guid);
  /// Deletes the photos that no scene file needs; none while one of the user's own is unreadable.
  static void DeleteUnreferencedImages();

  // A guid that could lead out of the folder throws std::invalid_argument.
  static Path GetScenePath(std::string_view guid);
  static Path GetSceneThumbPath(std::string_view guid);
  static Path GetSceneAnimThumbPath(std::string_view guid);
  static Path GetSceneUndoPath(int slot);
  Path GetScenePath() const { return GetScenePath(_guid); }
  Path GetSceneThumbPath() const { return GetSceneThumbPath(_guid); }
  Path GetSceneAnimThumbPath() const { return GetSceneAnimThumbPath(_guid); }

  bool CanEdit() const { return _path == GetScenePath(); }
  /// The file last loaded or saved; empty after a reset.
  const Path& GetPath() const { return _path; }
  void UpdatePath(Path path) { _path = std::move(path); }

  void SetModified(bool modified = true) { _modified = modified; }
  /// Whether the scene or one of its heads has unsaved changes.
  bool IsModified() const;
  bool IsJustSceneModified() const { return _modified; }

  /// The sizes of the thumbnails last written, and the seconds between the animated one's frames.
  int GetThumbX() const { return _thumbs.thumbX; }
  int GetThumbY() const { return _thumbs.thumbY; }
  int GetAnimThumbX() const { return _thumbs.animThumbX; }
  int GetAnimThumbY() const { return _thumbs.animThumbY; }
  float GetAnimThumbDt() const { return _thumbs.animThumbDt; }

  bool DisableAnimThumb = false;
  // How the animated thumbnail is made. They start as the tunables say.
  int AnimThumbHeight = 0, AnimThumbMaxFrames = 0, AnimThumbQuality = 0;
  int AnimThumbBlurFrames = 0, AnimThumbBlurPadFrames = 0;
  float AnimThumbMaxFPS = 0;

  // Cameras

  engine::Ref<render::Camera> GetSceneCamera() const { return _sceneCam; }
  engine::Ref<render::Camera> GetBlendCamera() const { return _blendCam; }
  /// Replaces the scene camera by a new one.
  void CreateSceneCam();
  void DestroySceneCam();

  /// Shows the whole photo on a target of this size, or with `crop` fills the target with it.
  void SetupCameras(int width, int height, bool crop);
  /// Replaces the placement that the next SetupCameras would choose. `ySize` is half the height.
  void OverrideCamera(Vec2 position, float ySize) { _camOverride = {position, ySize}; }
  void ClearCameraOverride() { _camOverride.reset(); }
  /// What the scene camera draws around the photo where the target's shape leaves bars.
  void SetLetterboxColor(Color color);

  Vec2 LandmarkToWorld(Vec2 landmark) const;
  Vec2 WorldToLandmark(Vec2 world) const;

  // Render targets

  /// Whether the scene camera draws into GetRenderTarget, which the next SetupRenderTex makes.
  void SetRenderToTex(bool renderToTex);
  const render::RenderTexturePtr& GetRenderTarget() const { return _sceneRendTex; }
  /// Costs nothing when the textures are as asked.
  void SetupRenderTex(int width, int height);
  void SetupRenderTexForScreen();
  void DestroyRenderTextures();
  void SetMemorySaverMode(bool memorySaverMode);
  void SetPerformanceMode(bool performanceMode);

  /// Has photo and heads use smaller copies of their textures, for renders of about this size.
  void DownsampleTextures(int targetWidth, int targetHeight);
  void UndoDownsampleTextures();

  // Stills and thumbnails. What writes a file throws when it cannot, and keeps the old one.

  /// Draws with the blend cameras and then the scene camera, now.
  void Render();
  /// A picture of the WholeScene or of one head. A negative width is chosen to suit the height.
  /// The scene is left set up for the screen.
  render::TexturePtr CreateSceneTexture(int character, int width, int height, bool superSample,
                                        bool crop);
  Bytes CreateSceneJPG(int character, int width, int height, bool superSample, int quality);
  void CreateSceneJPGFile(int character, int width, int height, bool superSample, int quality,
                          const Path& path);
  /// Plays the loop with the SceneHost's clock. Answers the seconds between the frames.
  float CreateSceneVideoTileFile(const VideoTileParams& params, const Path& path);
  IVec2 GetSceneThumbDims() const;
  Rect GetCharLandmarkWorldBounds(int character) const;

  // GIFs. From the beginning to the end the scene draws off screen; the caller poses each frame.

  /// Takes the palette from all over the SceneHost's loop. False leaves the scene as it was.
  bool BeginCreateAnimGif(const AnimGif::Params& params);
  bool AnimGifAddFrame(float dt);
  /// Whether the file is complete.
  bool EndCreateAnimGif();
  /// A GIF of one still.
  bool CreateSceneGIFFile(int character, int width, int height, bool superSample,
                          const Path& filePath);

  // Movies: begin, record each frame, close, and once `done` has the file, end. To cancel, close
  // and end at once.

  void BeginCreateMov(const MovieParams& params, RecorderCallback done);
  /// `time` is in nanoseconds. Without `render`, a real-time movie takes what was drawn last.
  void RecordVideoFrame(std::int64_t time, bool render);
  /// Calls back once for each recorder, unless the scene is gone by then.
  void CloseRecorderInstance();
  /// Returns to the screen, and writes the voice file.
  void EndCreateMov();

  /// A recorder without a movie, to warm the encoder up. Its frames are black.
  void CreateRecorderInstance(int width, int height);
  /// Null from the callback's return on.
  const MovieRecording* GetRecorderInstance() const { return _recorder.get(); }
  /// For the next close.
  void SetRecorderCallbackManually(RecorderCallback done) {
    _recorderDoneCallback = std::move(done);
  }

  // The voice, which is recorded beside a movie

  /// Opens the microphone. An earlier streamer ends without a file.
  void InitAudioStreamer();
  void EndAudioStreamer();
  /// Null while there is none.
  QV::AudioStreamer* GetAudioStreamer() const { return _audioStreamer.get(); }
  /// Writes the movie with the voice, if there is one, to GetMergedVideoPath, and calls back inside
  /// the call.
  static void MergeCompletedVideoAndAudio(const Path& videoFilePath,
                                          const DoneMergingAudioAndVideo& mergeCallback);
  static Path GetAudioStreamPath();
  /// Where the microphone is heard while it records.
  static Path GetAudioTempPath() { return QV::AudioStreamer::GetTempPath(); }
  static Path GetMergedVideoPath();

  // Looks

  bool DisableWireframe = false;  ///< Hides it at once; only a blink still shows.

  /// Switched off, it fades out.
  void SetWireframe(bool wireframe);
  bool GetWireframe() const { return _wireframe; }
  /// Shows it and fades it out.
  void PlayWireframeEffect() { _lineBlend = 0; }
  void BlinkWireframe();

  engine::Ref<PostEffects> PostEffectController;  ///< Looked for in the world when it is empty.

  void SetPostEffect();
  void DestroyPostEffectCamera();
  bool IsPostEffectActive() const { return static_cast<bool>(_postEffectCamera); }
  /// Keeps the object clear of the post effect, if there is one.
  void SetObjectToCorrectPostLayer(engine::Object& object) const;

  // The live preview: one wireframe head over the camera's picture

  /// The size is the camera frame's, the scale that at which it is shown.
  void CreateForFacetrackPreview(int width, int height, float scaleX, float scaleY);
  void UpdateFacetrackPreview(std::span<const Vec2> landmarks, bool mirror,
                              const render::SampledPtr& texture);
  void HidePreviewCharacter();

  // Memory

  /// Gives freed memory back to the system: now, or on every `spread`-th call.
  static void Cleanup(int spread);
  /// The same once the objects destroyed in this frame are gone; then calls `done`.
  static void CleanupAsync(std::function<void()> done);

  /// The work of one frame; public for a caller that cannot wait for the next.
  void Update() override;

 protected:
  void Wake() override;
  void OnDestroy() override;

 private:
  /// What the cameras see: the middle, and half the height.
  struct Framing {
    Vec2 position;
    float ySize;
  };

  /// All that decides what the scene camera draws of the photo.
  struct PhotoPass {
    BGImage::Look look;
    Mat4 view, projection;
    IVec2 size;
    Color background;
    render::Clear clear;

    bool operator==(const PhotoPass&) const = default;
  };

  /// How the scene was shown before it went off screen.
  struct View {
    Framing framing;
    bool renderToTex;
    IVec2 renderSize;
  };

  /// Hides the owner at once, and destroys it.
  static void Discard(const engine::Ref<engine::Component>& component);

  template <class T>
  void Change(T& field, T value) {
    _modified |= field != value;
    field = std::move(value);
  }

  void BeginNewScene(bool newGuid);
  void CreateBGImage();
  Character& AddCharacter();
  void DiscardPhotoAndCharacters();

  static std::string DetermineGuid(const Path& path, const std::string& storedId);
  void SaveThumbnails();
  void WriteFile(const Path& path, bool bestCompression);
  HeadSceneStore MakeRecord() const;
  void SaveDetectedFaces(HeadSceneStore& record) const;
  void ReadProperties(const HeadSceneStore& record);
  void ReadFacesAndCharacters(HeadSceneStore& record, QV::Storage::InputStream& stream);
  void FindFacesAgain(HeadSceneStore& record);
  Character* ReadCharacter(QV::Storage::InputStream& stream);

  /// Draws the scene camera over a copy of its photo, if that is kept, and answers whether it did.
  /// `clear` is what the camera was asked to clear.
  bool RenderOverKeptPhoto(render::Clear clear);
  IVec2 SizeFor(int character, int width, int height) const;
  View CurrentView() const;
  void DrawOffScreen(IVec2 size, int character, bool crop);
  void ReturnTo(const View& view);
  void PrepVideoCameraSettings(IVec2 size, bool crop, bool drawOnDemand);
  void RestoreVideoCameraSettings();
  Picture DrawPaletteImage(IVec2 size);

  void CreateCameras();
  /// The pixels of the camera's target where the heads may read what the blend cameras draw.
  Rect HeadsOnTarget(const render::Camera& camera) const;
  void DestroyCameras();
  void SetupCamerasForScreen();
  void Frame(const Framing& framing);
  Framing FramingOf(int character) const;
  void AttachRenderTextures();

  void UpdateWireframe();
  void UpdatePostEffectCamera();

  QV::Facetrack _facetrack;

  QV::ImageStore::ImageBytes _bgImageBytes;
  std::string _bgImageChecksum;
  render::TexturePtr _bgImageTexture;
  engine::Ref<BGImage> _bgimg;

  std::vector<DetectedFace> _faces;
  std::vector<engine::Ref<Character>> _chars;
  std::vector<int> _charOrder;
  std::vector<TextObjectStore> _texts;
  float _loopLengthSeconds = 4;
  float _loopFrequencyHz = 30;

  std::string _guid;
  Path _path;
  OptionalText _creatorUser, _creatorGuid;
  Mashup _mashup;
  OptionalText _shareTag1, _shareTag2;
  ThumbDims _thumbs;

  bool _modified = false;
  bool _thumbnailMode = false;
  bool _destroyedResources = false;
  std::optional<IVec2> _facetrackPreview;  // The camera frame's size, in the live preview.

  engine::Ref<render::Camera> _sceneCam, _blendCam, _postEffectCamera;
  Color _letterboxColor{0, 0, 0, 1};
  std::optional<Framing> _camOverride;
  render::RenderTexturePtr _sceneRendTex, _blendRendTex;
  IVec2 _renderSize;
  bool _renderToTex = false;
  bool _memorySaverMode = false;
  bool _performanceMode = false;
  std::map<render::TexturePtr, render::TexturePtr> _downsampleMap;  // From original to copy.

  std::optional<View> _viewBeforeRecording;  // While a GIF or a movie is being made.
  bool _drawsOnDemand = false;               // Only in Render, and not in each frame as well.
  std::optional<PhotoPass> _photoPass;       // As Render last drew it while drawing on demand,
  render::RenderTexturePtr _keptPhoto;       // and what it drew, once it drew that twice.
  std::unique_ptr<AnimGif> _animGif;
  std::shared_ptr<MovieRecording> _recorder;
  RecorderCallback _recorderDoneCallback;
  std::unique_ptr<QV::AudioStreamer> _audioStreamer;

  bool _wireframe = false;
  float _lineBlend = 1;  // 0 for the wireframe alone, 1 for none.
};
