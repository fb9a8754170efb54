/*
 * Runs the menu over an open scene, from which the user can report the scene or block its creator,
 * and the bar that deletes or copies the user's own marked scenes. A report goes through two
 * sheets, first what is wrong and then why; the ids, element and category are kept in members
 * between the taps until SubmitReport files them. ShowWhatFits decides in each frame whether the
 * menu button and the bar belong on screen. The deleting and copying itself is done by
 * SceneOpening.
 */
#include "gallery/scene_reports.h"

#include "animation/capture/performance_mode.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/session.h"
#include "cloud/social/complaints.h"
#include "core/localizer.h"
#include "gallery/gallery_home.h"
#include "gallery/like_and_follow.h"
#include "gallery/scene_opening.h"
#include "gallery/viewed_lists.h"
#include "platform/base/text.h"
#include "scene/model/head_scene.h"
#include "scene/sharing/exporting.h"
#include "studio/mashups.h"

using namespace kit;
namespace Align = ui::Align;
using QV::VelvaneComplaintCategory;
using QV::VelvaneComplaintElement;

namespace {

// Shared by the sheets and the bar of own scenes, so that they line up at the foot of the screen.
constexpr float SheetWidth = 640;
/// What the complaint says beyond its element and category.
constexpr char NoDetails[] = "empty";

// One entry of a sheet. `button` is the name that clicks are dispatched by, `label` a localisation
// key. The tables below feed both the sheets and the click handlers, so a new row gets its button
// and its action together.
struct Choice {
  const char* button;
  const char* icon;
  const char* label;
};

// clang-format off
constexpr std::pair<Choice, VelvaneComplaintElement> Elements[] = {
    {{"ReportImage",    "image",       "ReportImage"},    VelvaneComplaintElement::Image},
    {{"ReportTag",      "sell",        "ReportTag"},      VelvaneComplaintElement::Tag},
    {{"ReportText",     "text_fields", "ReportText"},     VelvaneComplaintElement::Text},
    {{"ReportUsername", "person",      "ReportUsername"}, VelvaneComplaintElement::Username},
};
// BlockUser files its complaint under Other too, together with an element that the table above
// does not offer to the user.
constexpr std::pair<Choice, VelvaneComplaintCategory> Categories[] = {
    {{"ReportOffensive", "report",    "ReportOffensive"}, VelvaneComplaintCategory::Offensive},
    {{"ReportSpam",      "block",     "ReportSpam"},      VelvaneComplaintCategory::Spam},
    {{"ReportCopyright", "copyright", "ReportCopyright"}, VelvaneComplaintCategory::Copyright},
    {{"ReportOther",     "more_horiz","ReportOther"},     VelvaneComplaintCategory::Other},
};
// clang-format on

Node Entry(const Choice& choice, ButtonStyle style = ButtonStyle::Secondary) {
  return Dispatched(Button(choice.button, choice.label, style, choice.icon));
}

/// A card at the foot of the screen over a scrim, which slides up from below.
Node Sheet(const char* name, const Nodes& rows, engine::Object& layer) {
  return ModalSheet(name, FloatingCard("Card", rows)
                              .Width(SheetWidth)
                              .Pin(Align::Bottom, {0, Theme::Margin})
                              .Localized())
      .In(layer);
}

// On the way in, the panel is made active and put off screen at once, and then moves in at the
// shelf's rate. Without that first step it would start from wherever it was left, perhaps halfway
// through closing.
void Slide(Script_UIPanelMover& panel, bool on) {
  if (on) {
    panel.Owner().SetActive(true);
    panel.OffScreen();
    panel.OnScreen(ScreenFacet::ShelfMoveRate);
  } else {
    panel.OffScreen(ScreenFacet::ShelfMoveRate, true);
  }
}

/// A name that the app gave, "Guest" and digits, names nobody who could be reported.
bool IsAutomaticGuestName(std::string name) {
  while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
  // The name is a copy, so its digits can be cut off. "Guest482" and plain "guest" both match;
  // "Guest4b" keeps its ending and does not, and a name of digits alone becomes empty and does not
  // either.
  return ToLowerAscii(name) == "guest";
}

}  // namespace

// Building

void SceneReports::Build() {
  // The widgets come first, because ShowWhatFits, registered below, uses the menu button and the
  // bar without testing them.
  BuildMenu();
  BuildReportPanels();
  BuildOwnScenesBar();

  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("SceneSettings", [this] { OpenDocumentSettings(); });
  dispatch.OnClick("CloseDocumentSettings", [this] { CloseDocumentSettings(); });
  dispatch.OnClick("ReportScene", [this] { ReportScene(); });
  dispatch.OnClick("CloseReportElement", [this] { CloseReportElementPanel(); });
  dispatch.OnClick("CloseReportCategory", [this] { CloseReportCategoryPanel(); });
  dispatch.OnClick("BlockUser", [this] { BlockUserClicked(); });
  dispatch.OnClick("DeleteButton", [this] { DeleteGalleryEntries(); });
  dispatch.OnClick("CopyButton", [this] { CopyGalleryEntries(); });
  for (const auto& [choice, element] : Elements) {
    // First step of a report: keeps the element and swaps the sheets. The element is captured by
    // value, as each button needs its own.
    dispatch.OnClick(choice.button, [this, element] {
      _reportElement = element;
      CloseReportElementPanel();
      OpenReportCategoryPanel();
    });
  }
  for (const auto& [choice, category] : Categories) {
    // Second and last step. SubmitReport then finds the ids, element and category in the members.
    dispatch.OnClick(choice.button, [this, category] {
      _reportCategory = category;
      SubmitReport();
    });
  }
  // Asks for the state in each frame instead of being told of changes, so the code that starts a
  // recording or goes to full screen need not know of these buttons.
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this] { ShowWhatFits(); });
  // When the shelves are cleared, the menu button goes with them. Forgetting that it was shown
  // lets the next ShowWhatFits bring it back if a scene is still being viewed.
  Facet<ScreenFrame>().onShelvesOff.Add([this] { _menuButtonShown = false; });
}

// Builds the top bar's button and the sheet that it opens. The label for blocking and the
// wireframe state depend on the scene, so both are kept bound and refreshed in
// OpenDocumentSettings.
void SceneReports::BuildMenu() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  sceneSettingsButton =
      frame.AddTopBarButton(Dispatched(IconButton("SceneSettings", "more_vert")), Align::Right);
  const Node block = Entry({"BlockUser", "block", "BlockUser"});
  // Its label says "block" or "unblock", and is set as the menu opens.
  block.Bind(blockUserText);
  // Bright while the heads show their mesh.
  const Node wireframe = Entry({"Wireframe", "grid_on", "Wireframe"});
  wireframe.Find<ButtonHandler>().state = false;
  wireframe.Bind(wireframeButton);
  const Nodes rows{
      wireframe,
      Entry({"ReportScene", "flag", "ReportScene"}),
      block,
      Entry({"ReportAbuse", "open_in_new", "ReportAbuse"}, ButtonStyle::Quiet),
      Dispatched(Button("CloseDocumentSettings", "cancel", ButtonStyle::Quiet)),
  };
  Sheet("DocumentSettings", rows, frame.Layer(ScreenLayer::Panels)).Bind(documentSettingsDialog);
}

// Both sheets follow the same plan: a heading, one button for each row of the table, and a quiet
// Cancel. Cancelling closes the sheet and files nothing.
void SceneReports::BuildReportPanels() {
  engine::Object& layer = Facet<ScreenFrame>().Layer(ScreenLayer::Panels);
  Nodes what{Label("Heading", "ReportWhat", Theme::Title).Align(Align::Center)};
  for (const auto& [choice, element] : Elements) what.push_back(Entry(choice));
  what.push_back(Dispatched(Button("CloseReportElement", "cancel", ButtonStyle::Quiet)));
  Sheet("ReportElementPanel", what, layer).Bind(reportElementPanel);

  Nodes why{Label("Heading", "ReportWhy", Theme::Title).Align(Align::Center)};
  for (const auto& [choice, category] : Categories) why.push_back(Entry(choice));
  why.push_back(Dispatched(Button("CloseReportCategory", "cancel", ButtonStyle::Quiet)));
  Sheet("ReportCategoryPanel", why, layer).Bind(reportCategoryPanel);
}

// Built hidden, and switched on by ShowWhatFits. It is pinned a bar's height and a gap above the
// bottom edge, which leaves the space below it free.
void SceneReports::BuildOwnScenesBar() {
  const Node bar =
      Row("OwnScenesBar",
          {Dispatched(Button("CopyButton", "copy", ButtonStyle::Secondary, "content_copy")).Grow(),
           Dispatched(Button("DeleteButton", "delete", ButtonStyle::Danger, "delete")).Grow()})
          .Padding(Theme::Tight)
          .Background(Theme::Surface, Theme::Round)
          .Width(SheetWidth)
          .Pin(Align::Bottom, {0, Theme::BarHeight + Theme::Gap})
          .Localized()
          .Hidden()
          .In(Facet<ScreenFrame>().Layer(ScreenLayer::Bars));
  bar.Bind(ownScenesBar);
}

void SceneReports::ShowWhatFits() {
  const OpenScene& open = Facet<OpenScene>();
  // The menu needs a record, which holds the ids to report or block, and a head scene. Editing an
  // image, a pending mashup, full screen and recording each keep the button away.
  const bool viewing = GetUIState() == UIStates::PresentHeads && open.GetCurrentSceneRecord() &&
                       open.GetCurrentHeadScene() && !open.IsImageEditMode() &&
                       !Facet<Mashups>().GetMashupPending() &&
                       !Facet<PerformanceMode>().IsFullscreen() &&
                       !Facet<Exporting>().IsRecording();
  // Moves the button on a change alone. Called in each frame without this test, OnScreen would be
  // asked for the same move over and over.
  if (viewing != _menuButtonShown) {
    _menuButtonShown = viewing;
    if (viewing) {
      sceneSettingsButton->OnScreen(ButtonMoveRate);
    } else {
      sceneSettingsButton->OffScreen(true);
    }
  }
  // The bar shows once at least one scene is marked in the user's own gallery, and goes again with
  // the last mark.
  ownScenesBar->SetActive(GetUIState() == UIStates::Delete &&
                          Facet<GalleryStatus>().GetCurrentGalleryState() ==
                              GalleryStates::myquors &&
                          Facet<GalleryHome>().Grid().GetAnyButtonsMarkedForDelete());
}

// The scene menu

void SceneReports::OpenDocumentSettings() {
  // Without a record nobody counts as blocked, and the label reads "BlockUser".
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  const bool blocked = scene && Facet<ViewedLists>().IsUserBlocked(scene->UserId);
  blockUserText->text = Localizer::LocalizeString(blocked ? "UnblockUser" : "BlockUser");
  const HeadScene* heads = Facet<OpenScene>().GetCurrentHeadScene();
  ShowWireframeState(heads && heads->GetWireframe());
  Slide(*documentSettingsDialog, true);
  // The scene stands still while the menu is open. CloseDocumentSettings starts it again, so a way
  // out of the menu has to go through that method.
  Facet<OpenScene>().SetTimelinePause();
}

void SceneReports::ShowWireframeState(bool on) {
  if (wireframeButton) wireframeButton->SetState(on);
}

void SceneReports::CloseDocumentSettings() {
  Slide(*documentSettingsDialog, false);
  Facet<OpenScene>().SetTimelineContinue();
}

// Reports

void SceneReports::ReportScene() {
  // Closing the menu first lets the scene play on behind the report sheets, and does so even when
  // the report is then refused.
  CloseDocumentSettings();
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  if (!scene) return;
  if (IsOwnScene()) return Facet<ScreenDialogs>().PopMessage("cantreportownscene");
  // The ids are kept as they are now, since the sheets stay open for a while and another scene may
  // be current when the report is sent. IsReportedContentAbsent compares against them.
  _reportUserId = scene->UserId;
  _reportSceneId = scene->SceneId;
  Slide(*reportElementPanel, true);
}

void SceneReports::OpenReportCategoryPanel() { Slide(*reportCategoryPanel, true); }
void SceneReports::CloseReportCategoryPanel() { Slide(*reportCategoryPanel, false); }
void SceneReports::CloseReportElementPanel() { Slide(*reportElementPanel, false); }

// Answers with a toast in each case. A report on something that the scene does not have is
// answered like a filed one, without a call to the cloud; that test comes first, so it gives the
// same answer offline.
void SceneReports::SubmitReport() {
  CloseReportCategoryPanel();
  Script_QuickMessage& toast = Facet<ScreenDialogs>().GetQuickMessage();
  // Nothing to file, and nothing to tell the user, who has been heard all the same.
  if (IsReportedContentAbsent()) return toast.SetMessage("reportSent");
  ScreenUser& screen = Facet<ScreenUser>();
  // Without a cloud or a scene id there is nothing to file against, and the user is told that the
  // report failed.
  if (!screen.HasCloud() || _reportSceneId.empty()) return toast.SetMessage("reportFailed");
  // The answer comes later. The toast is fetched anew in the callback, after the test that this
  // object still exists.
  screen.Cloud<CloudComplaints>().FileComplaint(
      _reportUserId, _reportSceneId, _reportElement, _reportCategory, NoDetails,
      [self = engine::Ref(this)](bool filed) {
        if (self) {
          self->Facet<ScreenDialogs>().GetQuickMessage().SetMessage(filed ? "reportSent"
                                                                          : "reportFailed");
        }
      });
}

// Tells whether the report is about something that is not there: the name "Guest482", which the
// app gave, tags when both are empty, or texts when the head scene has none. An image counts as
// present, so such a report goes on to the cloud.
bool SceneReports::IsReportedContentAbsent() const {
  const OpenScene& open = Facet<OpenScene>();
  const auto& scene = open.GetCurrentSceneRecord();
  // Only the scene that the report began with says what it holds.
  if (scene && scene->SceneId == _reportSceneId) {
    if (_reportElement == VelvaneComplaintElement::Username && IsAutomaticGuestName(scene->Name))
      return true;
    if (_reportElement == VelvaneComplaintElement::Tag && scene->Tag1.empty() &&
        scene->Tag2.empty())
      return true;
  }
  return _reportElement == VelvaneComplaintElement::Text && open.GetCurrentHeadScene() &&
         open.GetCurrentHeadScene()->GetTextCount() == 0;
}

// Blocking

void SceneReports::BlockUserClicked() {
  CloseDocumentSettings();
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  if (!scene) return;
  if (IsOwnScene()) return Facet<ScreenDialogs>().PopMessage("cantblockownscene");
  ViewedLists& lists = Facet<ViewedLists>();
  Script_QuickMessage& toast = Facet<ScreenDialogs>().GetQuickMessage();
  // A copy, because `scene` refers to the current record and the id is needed through all the
  // calls below.
  const std::string creator = scene->UserId;
  // The same button works both ways. Unblocking files no complaint and does not restore a follow
  // that the block ended.
  if (lists.IsUserBlocked(creator)) {
    lists.UnblockUser(creator);
    return toast.SetMessage("userUnblocked");
  }
  BlockUser(creator);
  toast.SetMessage("userBlocked");
  Facet<LikeAndFollow>().UnfollowBlocked(creator);
}

// The block itself comes first and holds even without a cloud or an open scene. The complaint is
// an addition: it takes its ids from the open scene, and its outcome is ignored, since the user
// has been told of the block and not of a report.
void SceneReports::BlockUser(const std::string& userId) {
  Facet<ViewedLists>().BlockUser(userId);
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  ScreenUser& screen = Facet<ScreenUser>();
  if (!scene || !screen.HasCloud()) return;
  screen.Cloud<CloudComplaints>().FileComplaint(
      scene->UserId, scene->SceneId, VelvaneComplaintElement::BlockUser,
      VelvaneComplaintCategory::Other, NoDetails, [](bool) {});
}

// False as well when there is no record or no cloud, since there is then no signed-in id to
// compare with. A `false` therefore does not prove that the scene is someone else's.
bool SceneReports::IsOwnScene() const {
  const ScreenUser& screen = Facet<ScreenUser>();
  const auto& scene = Facet<OpenScene>().GetCurrentSceneRecord();
  return scene && screen.HasCloud() && scene->UserId == screen.Cloud<CloudSession>().GetUserId();
}

// The user's own scenes

void SceneReports::DeleteGalleryEntries() {
  // Tested again here although the bar shows in this gallery alone, because what follows acts on
  // whatever the grid has marked.
  if (Facet<GalleryStatus>().GetCurrentGalleryState() != GalleryStates::myquors) return;
  Script_DualModalDialog& dialog = Facet<ScreenDialogs>().GetDualModalDialog();
  dialog.Owner().SetActive(true);
  // Answering "no" changes nothing: the marks and the delete mode stay, and the user can go on
  // choosing.
  dialog.SetDialog("confirmdelete", "yes", "no", [self = engine::Ref(this)](bool yes) {
    if (self && yes) self->Facet<SceneOpening>().DoDelete();
  });
}

// Copies without asking first, unlike deleting. DoCopy ends the delete mode and loads the list
// again.
void SceneReports::CopyGalleryEntries() {
  if (Facet<GalleryStatus>().GetCurrentGalleryState() != GalleryStates::myquors) return;
  Facet<SceneOpening>().DoCopy();
}
