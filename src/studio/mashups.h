// Another scene's animation and captions on the heads of the open scene. Three roads lead here:
// a sample of the mashup bar in the preview, a scene picked in the galleries after "Mashup", and a
// new photo added while a mashup waits for one.
#pragma once

#include <optional>
#include <vector>

#include "app/controller/open_scene.h"
#include "app/controller/screen_facet.h"
#include "app/kit/shelf.h"
#include "cloud/records/scene_query_item.h"
#include "cloud/session/files.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"
#include "head/character.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "scene/model/scene_store.h"

class GalleryButtonHandler;
class HeadScene;
class MashupButtonHandler;

class Mashups : public virtual ScreenFacet {
 public:
  /// Of the bar of samples, in canvas units.
  static constexpr float BarHeight = 288;

  using OptionalText = std::optional<std::string>;

  /// Asks once for the samples of the bar. A user in the first hour gets the larger list, in the
  /// order that the auto-tuner has ranked for the device.
  void FillOutMashupQuery();
  /// Shows the bar over the open scene, whose heads wait for a sample. False without a scene or
  /// without the list of samples.
  bool OpenMashup();
  void SetShowMashupCreateMore();
  /// On a device with a depth camera: its own create entry in the bar.
  void CorrectForTrueDepthDevice();
  void FillOutMashupBar();
  /// The "new" badge of the preview's mashup button.
  void SetMashupBarStatus();
  /// On a device short of memory, lets go of the bar's thumbnails; elsewhere the bar stays built.
  void ClearOutMashupBar();
  void ClearMashupTimers();
  void ClearMashupFlags();
  /// Sets the open scene aside and goes to the galleries, where a tap on a scene lends its
  /// animation to the scene set aside.
  void Mashup();
  /// A scene tile tapped in the galleries while a mashup waits: its animation goes onto the scene
  /// that was set aside.
  void PickMashupSource(GalleryButtonHandler& tile);
  /// Drops the mashup from the galleries, which show as usual again.
  void CancelMashup();
  /// Brings the row's scene here, from the cloud unless the device has it, and puts its animation
  /// on the open scene. `mashupButton` may be null; the last download to arrive wins.
  void LoadMashupData(const QV::SceneRow& queryData, MashupButtonHandler* mashupButton,
                      bool markDirty);
  /// Copies the animation, captions and loop of a scene; null stands for the open one.
  void CopyMashupData(HeadScene* sceneInstance);
  /// Puts what was copied on the open scene. A scene with more heads than the source repeats the
  /// source's animations in order.
  void ApplyMashupData(MashupButtonHandler* mashupButton, OptionalText userId,
                       OptionalText sceneId);
  /// Keeps the mashup: the plain preview of the scene as it now is.
  void GoPreviewFromMashup();

  /// The open scene plays, or is about to receive, another scene's animation, which the user has
  /// not yet kept or dropped.
  void SetMashupPending(bool pending) { _mashupPending = pending; }
  bool GetMashupPending() const { return _mashupPending; }
  /// Kept by editing: the animation becomes the scene's own, a change to be saved.
  void AcceptMashup();

  /// Called as the add panel opens: a waiting mashup keeps its animation for the new photo.
  void KeepMashupForNewPhoto();
  /// Puts the animation kept for the photo being added on its new scene, once. False when this add
  /// kept none.
  bool ApplyMashupToNewPhoto();
  bool HasMashupForNewPhoto() const { return _copiedForAdd; }
  /// Leaves a waiting mashup by the back button. False when none waits.
  bool LeaveMashupByBack();

  /// For a sample's thumbnail; false without a cloud client.
  bool CacheSampleThumb(const QV::SceneQueryItem& row, CloudFiles::DownloadFileCallback done);

  // The bar

  /// The scenes of the bar, in its order; null until fetched.
  const QV::SceneList& GetMashupSceneList() const { return mashupSceneList; }
  /// The bar's buttons once the list has arrived; destroyed ones are skipped.
  const std::optional<std::vector<engine::Ref<MashupButtonHandler>>>& GetMashupButtons() const {
    return mashupButtonList;
  }
  bool IsMashupBarCreated() const { return mashupBarCreated; }
  const Script_Shelf& GetMashupBar() const { return *mashupButtonBar; }
  /// The dot on the remix button that calls the user back to new remixes.
  bool ShowsNewMashupFlag() const { return mashupNewFlag->IsActiveSelf(); }
  const Script_Shelf& GetCancelMashupButton() const { return *cancelMashupButton; }
  /// The hint at the foot of the screen, while a mashup waits; null before it is built.
  engine::Object* GetMashupHeading() const { return mashupHeading.Get(); }
  /// The user selected when Mashup set the open scene aside; null until then.
  const std::shared_ptr<QV::VelvaneUser>& GetMashupSceneUser() const { return _mashupSceneUser; }

 protected:
  void Build();
  void Initialize();

 private:
  void BuildBar();
  /// Once the bar has opened: the introduction's next word, or the tutorial of more remixes.
  void ShowMashupTutorial();
  /// Whether the tutorial of more remixes has its texts and its turn.
  bool RemixTutorialOffered();
  /// Gives the user's own saved scene a new id, so that a mashup does not overwrite it. False, with
  /// nothing done, for anyone else's.
  bool SetOwnSceneApart(HeadScene& scene);
  void ArrivedFirstList(QV::SceneList list, bool newUser);
  void SetSceneList(QV::SceneRows rows);
  bool ApplyDownloaded(const Path& path, const QV::SceneQueryItem& row,
                       MashupButtonHandler* mashupButton);
  void MashupFailed(MashupButtonHandler* mashupButton, bool notFound);
  void ShowWithBar();
  void DropMashup();
  void ShowGalleryMashupMode();
  /// Opens the scene set aside by Mashup again. False when its copy cannot be read.
  bool SetupMashupScene();
  /// Notes the open scene's record, whether it is public, and where it came from, before a mashup
  /// over it may make it a copy with a record of its own.
  void RememberSceneAsItWas();
  /// A mashup dropped by back: the scene is again the one noted, as the preview showed it.
  void RestoreSceneAsItWas();

  // What a mashup carries

  std::optional<std::vector<ControlTracks>> _mashupControlTracks;
  std::optional<std::vector<TextObjectStore>> _mashupTexts;
  float _mashupAnimLength = 0;  ///< Seconds.
  float _mashupAnimFreq = 0;    ///< Hz.
  OptionalText _mashupUserId, _mashupSceneId;
  std::shared_ptr<QV::VelvaneUser> _mashupSceneUser;
  std::shared_ptr<QV::VelvaneScene> _mashupVXScene;
  struct SceneAsItWas {
    std::shared_ptr<QV::VelvaneScene> record;
    bool shared = false;
    AcquireMode mode = AcquireMode::gallery;
  };
  /// While a mashup waits: the open scene before it.
  std::optional<SceneAsItWas> _asItWas;

  bool _mashupPending = false;
  bool _listRequested = false;
  bool _copiedForAdd = false;  ///< What was copied belongs to the photo being added.

  QV::SceneList mashupSceneList;  ///< In bar order; null until fetched.
  /// Made empty when the list arrives and never emptied; its destroyed buttons are skipped.
  std::optional<std::vector<engine::Ref<MashupButtonHandler>>> mashupButtonList;
  bool mashupBarCreated = false;
  engine::Ref<Script_Shelf> mashupButtonBar;
  engine::Ref<ui::RectTransform> mashupButtonShelf;  ///< The row that scrolls.
  engine::Ref<ui::ScrollView> mashupScroll;
  engine::Ref<engine::Object> mashupBarCreateButton, mashupMoreButton;
  /// The create entry of a device with a depth camera, which takes the other's place there.
  engine::Ref<engine::Object> mashupBarCreateButtoniPhoneX;
  engine::Ref<engine::Object> mashupNewFlag;
  engine::Ref<Script_Shelf> saveButtonMashup, shareButtonMashup, addButtonMashup;
  engine::Ref<Script_Shelf> cancelMashupButton;  ///< In the galleries, while a scene is picked.
  engine::Ref<engine::Object> mashupHeading;     ///< Shows exactly while a mashup waits.
};

namespace mashup {

/// A user counts as new to the bar for an hour after the first ask, and when the clock has gone
/// back past it.
bool IsNewToMashups(std::int64_t now, std::int64_t firstAsked);

/// The bar of a new user: the full list's rows in the ranked order of `variants` (by scene id; the
/// last of two rows with one id wins), then the rest in their order, as long as the shorter of the
/// two lists. Each place keeps the first list's time of entry, which its "new" badge goes by.
QV::SceneRows OrderForNewUser(const QV::SceneRows& first, const QV::SceneRows& all,
                              const std::vector<std::string>& variants);

/// Whether a loop of this length and rate makes tracks that a scene can keep.
bool IsKeepableLoop(float seconds, float hertz);

}  // namespace mashup
