/*
 * Builds the export dialog, ties its buttons to the exporter by name, and takes finished files out
 * of the app. A click sets a share target or mode on Exporting and starts the export, or opens the
 * dialog through Share. A finished movie, image or GIF is copied to the album and the copy handed
 * to NativeShare; a success is counted on the device and, where there is a cloud, there too, and
 * then the export values are reset. Build must run before Share or CloseExportDialog, which use
 * the widgets it binds without a check.
 */
#include "scene/sharing/sharing.h"

#include "accounts/engagement_prompts.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_handler.h"
#include "app/kit/notices.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "cloud/social/counters.h"
#include "core/localizer.h"
#include "core/native_share.h"
#include "platform/base/log.h"
#include "platform/host/preferences.h"
#include "platform/host/profile.h"
#include "scene/encode/gif_host.h"
#include "scene/model/head_scene.h"
#include "scene/sharing/exporting.h"
#include "scene/sharing/panels.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"

using namespace kit;

namespace {

constexpr float SavedToastSeconds = 1.5f;

}  // namespace

// The export dialog

void Sharing::Build() {
  BuildExportDialog();
  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  Exporting& exporting = Facet<Exporting>();
  // The mode is captured by copy because each handler outlives this call. `exporting` refers to
  // the facet itself, so the handlers rely on that facet living as long as the buttons do.
  const auto exportAs = [&exporting](ExportMode mode) {
    return [&exporting, mode] { exporting.ExportAs(mode); };
  };
  buttons.OnClick("StudioShare", [this] { Share(); });
  buttons.OnClick("ExportMP4", exportAs(ExportMode::mov));
  buttons.OnClick("ExportGIF", exportAs(ExportMode::gif));
  buttons.OnClick("ExportGIFLink", exportAs(ExportMode::gifLink));
  buttons.OnClick("ExportImage", exportAs(ExportMode::jpg));
  buttons.OnClick("ExportMessage", [&exporting] { exporting.ExportMessage(); });
  // The targets shape the export; they are reached from other screens, and some only by name.
  const auto exportFor = [&exporting](ExportMode mode, ShareMode target) {
    return [&exporting, mode, target] {
      exporting.SetShareMode(target);
      exporting.ExportAs(mode);
    };
  };
  buttons.OnClick("ExportSMS", exportFor(ExportMode::gif, ShareMode::sms));
  buttons.OnClick("ExportTwitter", exportFor(ExportMode::mov, ShareMode::twitter));
  buttons.OnClick("ExportFacebook", exportFor(ExportMode::mov, ShareMode::facebook));
  buttons.OnClick("ExportInstagram", exportFor(ExportMode::mov, ShareMode::instagram));
  const auto shareFor = [this, &exporting](ShareMode target) {
    return [this, &exporting, target] {
      exporting.SetShareMode(target);
      Share();
    };
  };
  buttons.OnClick("ExportEmail", shareFor(ShareMode::email));
  buttons.OnClick("ExportPhotoRoll", shareFor(ShareMode::cameraroll));
  buttons.OnClick("ExportClipboard", shareFor(ShareMode::clipboard));
  buttons.OnClick("ExportMore", shareFor(ShareMode::more));
  buttons.OnClick("ExportLink", [&exporting] {
    exporting.SetExportMode(ExportMode::link);
    exporting.CheckForExport();
  });
  buttons.OnClick("ExportInvite", [&exporting] {
    exporting.SetExportMode(ExportMode::invite);
    exporting.CheckForExport();
  });
  // The dialog comes straight back, so `backToShare` is true and the introduction's tutorial is
  // not run. The timeline is not resumed either, as Share pauses it again.
  buttons.OnClick("BackToShare", [this] {
    CloseExportDialog(true, true);
    Share();
  });
  buttons.OnClick("CloseExport", [this] {
    CloseExportDialog(true, false);
    Facet<OpenScene>().SetTimelineContinue();
  });
  buttons.OnClick("ExportFBAvatar", [this, &exporting] {
    exporting.SetShareMode(ShareMode::facebookavatar);
    // Not a manual close: with true, and no export running yet, CloseExportDialog would set the
    // target back to none and the avatar target chosen just above would be lost before ExportAs.
    CloseExportDialog(false, false);
    exporting.ExportAs(ExportMode::mov);
  });
  // The export dialog is the only one; the older names close it too.
  buttons.OnClick("CloseSharing", [this] { CloseShareDialog(); });
  buttons.OnClick("CloseSaveAndShareDialog", [this] { CloseShareDialog(); });
  buttons.OnClick("OpenCameraRoll", [] { NativeShare::OpenCameraRoll(); });
  // Leaving the scene only slides the dialog off. Going through CloseExportDialog would also run
  // the back-to-view tutorial, though the user is not coming back to the scene.
  Facet<OpenScene>().onSceneLeft.Add([this] { sharing::SlideOff(*exportDialog); });
}

void Sharing::BuildExportDialog() {
  // The icon comes before the text key here, while Button takes the key first. Both are plain
  // strings, so the compiler does not notice a swap. The name is what ties a row to its handler:
  // ExportMP4 here is the ExportMP4 registered in Build.
  const auto choice = [](const char* name, const char* icon, const char* key) {
    return Dispatched(Button(name, key, ButtonStyle::Secondary, icon));
  };
  const Nodes rows{
      Label("ExportTitle", "exportTitle", Theme::Title).Align(ui::Align::Center),
      Label("SaveShareStatus", "", Theme::Note)
          .Align(ui::Align::Center)
          .Hidden()
          .Bind(saveShareStatusText),
      choice("ExportMP4", "movie", "exportVideo"),
      choice("ExportGIF", "gif_box", "exportGif"),
      choice("ExportGIFLink", "link", "exportGifLink").Hidden().Bind(_exportGifLinkButton),
      choice("ExportMessage", "sms", "exportMessage"),
      choice("ExportImage", "image", "exportImage"),
      choice("ExportAvatar", "account_circle", "exportAvatar"),
      Dispatched(Button("CloseExport", "exportClose", ButtonStyle::Quiet)),
  };
  sharing::SlidingCard("ExportDialog", "ExportCard", rows)
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(exportDialog);
}

void Sharing::Share(std::string_view saveStatus) {
  // The label is set on each opening, so the status of an earlier save does not linger: an empty
  // key clears the text and hides the row.
  saveShareStatusText->text = saveStatus.empty() ? "" : Localizer::LocalizeString(saveStatus);
  saveShareStatusText->Owner().SetActive(!saveStatus.empty());
  // CloseExportDialog does not undo this pause. Whoever closes the dialog for good has to continue
  // the timeline, as CloseShareDialog and the CloseExport handler do.
  Facet<OpenScene>().SetTimelinePause();
  Facet<Exporting>().SetShareMode(ShareMode::email);
  sharing::SlideOn(*exportDialog);
  // The GIF host, links and invitations are reached by name only.
  _exportGifLinkButton->SetActive(false);
}

void Sharing::CloseShareDialog() {
  CloseExportDialog(true, false);
  Facet<OpenScene>().SetTimelineContinue();
  // CloseExportDialog returns early when the dialog is already off, and then it has not run the
  // tutorial; this call covers that case.
  RunBackToViewTutorial();
}

void Sharing::CloseExportDialog(bool isManualClose, bool backToShare) {
  // Closing a dialog that is off changes nothing, so a second close cannot clear the share target
  // or start the tutorial.
  if (!exportDialog->Owner().IsActiveSelf()) return;
  sharing::SlideOff(*exportDialog);
  Exporting& exporting = Facet<Exporting>();
  // A running export keeps its target when the user closes the dialog; only an idle exporter goes
  // back to none.
  if (isManualClose && !exporting.IsExporting()) exporting.SetShareMode(ShareMode::none);
  if (!backToShare) RunBackToViewTutorial();
}

void Sharing::RunBackToViewTutorial() {
  // The short introduction goes on where the user comes back to the scene.
  if (Tuner::Data.IntroTut != 1) Facet<TutorialControl>().RunTutorialOnce("introBackToView");
}

// The routes. Every finished export takes the one to the album.

// Only a file that reached the album was shared, and only that is counted.

void Sharing::ShareMovie(const std::string& shareName) {
  if (MailAndSaveToGallery(shareName)) CountShare("Video");
  // The reset comes last, after MailAndSaveToGallery has asked for the export's path, and it runs
  // after a failed copy as well, so that each route ends the export.
  Facet<Exporting>().ResetExportVals();
}

void Sharing::ShareImage(const std::string& shareName) {
  if (MailAndSaveToGallery(shareName)) CountShare("Image");
  Facet<Exporting>().ResetExportVals();
}

void Sharing::ShareGif(const std::string& shareName) {
  if (MailAndSaveToGallery(shareName)) CountShare("GIF");
  Facet<Exporting>().ResetExportVals();
}

// Returns true only when the copy was made, which is what lets the callers count the share. On
// failure the user gets a message and nothing is handed on.
bool Sharing::MailAndSaveToGallery(const std::string& shareName) {
  const Path file = Facet<Exporting>().GetExportFilepath();
  const std::optional<Path> copy = NativeShare::SaveToCameraRoll(file, shareName);
  if (!copy) {
    Facet<ScreenDialogs>().PopMessage("exportnotsaved");
    return false;
  }
  // What is handed on is the album's copy, under its share name, and not the export's own file.
  NativeShare::ShareFile(*copy);
  Facet<ScreenDialogs>().GetQuickMessage().SetMessage(NativeShare::SavedToCameraRollMessage(*copy),
                                                      SavedToastSeconds, true);
  return true;
}

void Sharing::UploadGifLink() {
  Facet<InputBlock>().Timeout(0);
  Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("UploadingToGiphy", true);
  const Path file = Facet<Exporting>().GetExportFilepath();
  VelvaneGiphy::UploadGif(
      file, GetGiphySearchTags(),
      [screen = engine::Ref(this)](const std::optional<std::string>& url,
                                   const std::optional<std::string>& /*error*/) {
        // The upload ends later, when the screen may be gone, hence the test. The export values
        // are reset in this callback, on success and on failure alike, and not when the upload
        // starts.
        if (!screen) return;
        if (url) {
          // The link is reported; nothing was saved or handed on, so nothing is counted.
          screen->ReportShare("GifLink");
        } else {
          screen->Facet<ScreenDialogs>().PopMessage("faileduploadgiphy");
        }
        screen->Facet<Exporting>().ResetExportVals();
      });
}

// Tags "cat" and "dog" give "quorvel,cat,dog"; an absent or empty tag adds no comma, so "cat"
// alone gives "quorvel,cat". Equal tags are both kept. Without an open scene the result is
// "quorvel".
std::string Sharing::GetGiphySearchTags() const {
  std::string tags = "quorvel";
  if (const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) {
    for (const auto& tag : {scene->GetShareTag1(), scene->GetShareTag2()}) {
      if (tag && !tag->empty()) tags += "," + *tag;
    }
  }
  return tags;
}

void Sharing::ReportShare(const std::string& format) {
  const ScreenUser& user = Facet<ScreenUser>();
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  // Without a cloud or an open scene there is nothing to report to or about, and the call does
  // nothing.
  if (user.HasCloud() && scene) user.Cloud<CloudEvents>().EventShare("Email", format, *scene);
}

void Sharing::CountShare(const std::string& format) {
  // Counted first, so that the review check below includes this share: with a threshold of 3 and a
  // stored count of 2, this share makes 3 and the prompt is called.
  IncrementLocalSharedCount();
  ReportShare(format);
  const ScreenUser& user = Facet<ScreenUser>();
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  const QV::VelvaneScene* record = Facet<OpenScene>().GetCurrentScene();
  // The cloud's counter needs the record for its user and scene ids. Without one, the count on the
  // device still stands.
  if (user.HasCloud() && scene && record) {
    user.Cloud<CloudCounters>().IncrementShareCounts(record->UserId, record->SceneId, *scene);
  }
  if (IsShareCountSufficientToAskForReview()) Facet<EngagementPrompts>().AfterShare("EMail");
}

void Sharing::IncrementLocalSharedCount() {
  host::Preferences& preferences = host::Prefs();
  // A missing key reads as 0, so the first share stores 1.
  preferences.SetInt(SharedCountKey, preferences.GetInt(SharedCountKey, 0) + 1);
}

bool Sharing::IsShareCountSufficientToAskForReview() const {
  // The threshold itself is enough, and so is any higher count; a threshold of 0 is met before the
  // first share.
  return host::Prefs().GetInt(SharedCountKey, 0) >= Tuner::Data.LocalShareCountReviewRequest;
}
