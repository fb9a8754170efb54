/*
 * Publishes a scene and builds the row that describes it. UploadScene saves the scene as the
 * user's own, then loads the old row, registers the photo and uploads the files side by side, with
 * one shared UploadSceneState gathering the results. After the last answer FinalizeUploadScene
 * fills in the row and writes it, and only a written row is announced to counters, followers and
 * the gallery. If any part fails the row stays as it was, but files already uploaded are not taken
 * back.
 */
#include "cloud/social/publishing.h"

#include <fmt/ranges.h>

#include "cloud/records/rank.h"
#include "cloud/session/auth_credentials.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/database.h"
#include "cloud/session/events.h"
#include "cloud/session/images.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/users.h"
#include "cloud/social/counters.h"
#include "cloud/social/my_scenes.h"
#include "cloud/social/notices.h"
#include "cloud/social/scene_files.h"
#include "core/storage.h"
#include "platform/base/log.h"
#include "scene/model/head_scene.h"
#include "tuning/record/tunables.h"

namespace {

using QV::VelvaneScene;
using SceneFile = CloudSceneFiles::SceneFile;
using Loaded = CloudDatabase::DDBLoadAsyncResults;
using Added = CloudImages::AddImageResults;

// An empty format marks a scene without a moving thumbnail; the animation's size and timing are
// passed on either way.
std::string ThumbSizeOf(const HeadScene& scene) {
  const bool animated =
      !scene.DisableAnimThumb && scene.GetAnimThumbX() > 0 && scene.GetAnimThumbY() > 0;
  return QV::AwsUtils::BuildThumbString(
      {scene.GetThumbX(), scene.GetThumbY(), animated ? QV::AwsUtils::AnimThumbFormat : "",
       scene.GetAnimThumbX(), scene.GetAnimThumbY(), scene.GetAnimThumbDt()});
}

// Only the still thumbnail can become public, and only while LinkPublicSceneThumb is set.
cloud::CannedAcl AccessTo(SceneFile kind) {
  const bool isPublic = kind == SceneFile::Thumb && Tuner::Data.LinkPublicSceneThumb;
  return isPublic ? cloud::CannedAcl::PublicRead : cloud::CannedAcl::AuthenticatedRead;
}

const char* NameOf(SceneFile kind) {
  return kind == SceneFile::Scene ? "file" : kind == SceneFile::Thumb ? "thumbnail" : "anim thumb";
}

// The empty texts make RowUpdate remove these attributes, and DynamoDB leaves a row out of an
// index whose key attribute it lacks. Rank is still written, as 0.
void TakeOutOfIndexes(VelvaneScene& record) {
  record.Rank = 0;
  record.RankCat = record.Tag1 = record.Tag2 = "";
}

/// The whole row, attribute by attribute as "#Key" + n = ":val" + n. Texts and sets are written
/// only when they hold something, and those that go from the indexes are removed by their names.
/// Others raise the counters at any moment, so a publication only starts them.
QV::WrittenUpdate RowUpdate(const VelvaneScene& record) {
  QV::WrittenUpdate update{{VelvaneScene::Table, record.UserId, record.SceneId}, "", {}, {}};
  std::vector<std::string> written, removed;
  const auto write = [&](std::string_view attribute, cloud::AttributeValue value,
                         bool isCounter = false) {
    // Numbered by what has been written so far, so a skipped text leaves no gap: with a Name but
    // no ThumbSize, #Key0 is Name and #Key1 is CreateTimeUTC. The aliases are needed because
    // DynamoDB reserves some words, Name among them.
    const std::string name = fmt::format("#Key{}", written.size());
    const std::string placeholder = fmt::format(":val{}", written.size());
    update.names.emplace(name, attribute);
    update.values.emplace(placeholder, std::move(value));
    // A counter already in the row keeps its value. If the row was loaded with 10 likes and has 12
    // by the time of this write, it stays at 12.
    written.push_back(isCounter ? fmt::format("{0} = if_not_exists({0}, {1})", name, placeholder)
                                : fmt::format("{} = {}", name, placeholder));
  };
  // An empty text is skipped, not cleared, so the row keeps the value it had.
  const auto writeText = [&](std::string_view attribute, const std::string& text) {
    if (!text.empty()) write(attribute, cloud::AttributeValue::Text(text));
  };
  // Each removal has a fixed alias of its own, which cannot clash with the numbered ones.
  const auto writeOrRemove = [&](std::string_view attribute, const std::string& text,
                                 const char* removal) {
    if (!text.empty()) return write(attribute, cloud::AttributeValue::Text(text));
    update.names.emplace(removal, attribute);
    removed.push_back(removal);
  };

  writeText("Name", record.Name);
  writeText("ThumbSize", record.ThumbSize);
  write("CreateTimeUTC", QV::Number(record.CreateTimeUTC));
  write("ModTimeUTC", QV::Number(record.ModTimeUTC));
  writeText("ImageId", record.ImageId);
  if (!record.Flags.empty()) {
    write("Flags", QV::AwsUtils::StringSetToAttributeValue(record.Flags));
  }
  for (const auto& [counter, value] :
       {std::pair<std::string_view, std::int64_t>{"RecentDownloads", record.RecentDownloads},
        {"RecentViews", record.RecentViews},
        {"LifeDownloads", record.LifeDownloads},
        {"LifeViews", record.LifeViews},
        {"Shares", record.Shares},
        {"Likes", record.Likes},
        {"Complaints", record.Complaints}}) {
    write(counter, QV::Number(std::max<std::int64_t>(value, 0)), true);
  }
  writeOrRemove("RankCat", record.RankCat, "#RC");
  write("Rank", QV::Number(record.Rank));
  writeOrRemove("Tag1", record.Tag1, "#T1");
  writeOrRemove("Tag2", record.Tag2, "#T2");
  // DynamoDB does not store an empty set, so the last flag to go takes the attribute with it.
  if (record.Flags.empty()) {
    update.names.emplace("#FL", "Flags");
    removed.push_back("#FL");
  }

  // The times, counters and rank are written in every case, so SET always has something to list.
  // REMOVE may not, and an empty clause would make the expression invalid.
  update.expression = fmt::format("SET {}", fmt::join(written, ", "));
  if (!removed.empty()) update.expression += fmt::format(" REMOVE {}", fmt::join(removed, ", "));
  return update;
}

}  // namespace

/// What a row says of its scene, kept for when the scene itself may be gone.
struct CloudPublishing::SceneFacts {
  // A tag that PrepTag does not accept becomes empty, and is then removed from the row like one
  // that was not given.
  explicit SceneFacts(const HeadScene& scene)
      : sceneId(scene.GetGuid()),
        imageId(scene.GetBGImageChecksum()),
        thumbSize(ThumbSizeOf(scene)),
        tag1(QV::AwsUtils::PrepTag(scene.GetShareTag1(), false).value_or("")),
        tag2(QV::AwsUtils::PrepTag(scene.GetShareTag2(), false).value_or("")),
        charCount(scene.GetCharCount()),
        profanityDetected(scene.CheckSceneForProfanity()) {}

  std::string sceneId, imageId, thumbSize, tag1, tag2;
  int charCount;
  bool profanityDetected;
};

struct CloudPublishing::UploadSceneState {
  SceneFacts facts;
  HeadScene::OptionalText creator, creatorSceneId;  ///< Before the user took the scene over.
  UploadSceneCallback done;

  // What the requests have found
  bool failed = false;
  QV::SceneRecord loadScene;  ///< Null for a new scene.
  bool newImage = false;
  std::string addImageBanned;

  // Only notes the failure. The callback has to wait for the other requests, which still hold this
  // state, and FinalizeUploadScene then reports one error however many parts failed.
  void Fail(std::string_view message) {
    Log::Error("{}", message);
    failed = true;
  }
};

void CloudPublishing::UploadScene(HeadScene& scene, UploadSceneCallback fnUploadedScene) {
  Facet<CloudEvents>().EventShare("Upload", "Scene", scene);
  // Read before SaveAsMine makes the user the creator. AnnounceUpload needs the earlier creator to
  // credit the share.
  const HeadScene::OptionalText creator = scene.GetCreator();
  const HeadScene::OptionalText creatorSceneId = scene.GetCreatorSceneId();
  if (!CloudSceneFiles::IsSceneAddress(MyId(), scene.GetGuid()) || !SaveAsMine(scene)) {
    Log::Error("Couldn't prepare scene {} for its upload", scene.GetGuid());
    return fnUploadedScene(UploadSceneResults::Error);
  }
  // The facts are taken after the save, so that the row describes the scene as it was saved. From
  // here on the scene itself is not used, and the caller may let go of it while the requests run.
  SendAllParts(std::make_shared<UploadSceneState>(
      UploadSceneState{SceneFacts(scene), creator, creatorSceneId, std::move(fnUploadedScene)}));
}

bool CloudPublishing::SaveAsMine(HeadScene& scene) {
  scene.UpdateCreator();
  // An unchanged scene is not written again, but one that was downloaded came without some files.
  for (const SceneFile kind : CloudSceneFiles::AllSceneFiles) {
    if (!exists(CloudSceneFiles::GetMyLocalPath(kind, scene.GetGuid()))) scene.SetModified();
  }
  return Log::Guarded([&] { scene.Save(); });
}

void CloudPublishing::SendAllParts(const std::shared_ptr<UploadSceneState>& uss) {
  const std::string& sceneId = uss->facts.sceneId;
  // One answer for the row, one for the photo and one for each file; three kinds of file make 5.
  // Each callback below must call `answered` exactly once on every path, failures included, or the
  // upload would not finish.
  const Action answered = AfterAll(2 + std::size(CloudSceneFiles::AllSceneFiles),
                                   [=, this] { FinalizeUploadScene(uss); });

  Facet<CloudDatabase>().DDBLoadAsync<VelvaneScene>(
      MyId(), sceneId, [=](Loaded result, const QV::SceneRecord& record) {
        // A scene without a row yet is no failure: the record is null, which later marks the scene
        // as new.
        if (result == Loaded::Error) uss->Fail("Error loading VelvaneScene");
        uss->loadScene = record;
        answered();
      });
  Facet<CloudImages>().AddImage(
      uss->facts.imageId, sceneId, QV::AwsConstants::ZemblorImageSceneReferenceType,
      [=](Added result, const std::string& banned) {
        if (result == Added::Error) {
          uss->Fail("Error adding scene image (no connection or insuff priviledges?)");
        }
        // A new photo keeps the scene out of the indexes, and a ban on it is passed on to
        // ApplyBans rather than treated as a failure.
        uss->newImage = result == Added::SuccessNew;
        uss->addImageBanned = banned;
        answered();
      });
  for (const SceneFile kind : CloudSceneFiles::AllSceneFiles) {
    const CloudFiles::RemoteFile file = Facet<CloudSceneFiles>().Locate(kind, MyId(), sceneId);
    Facet<CloudFiles>().UploadFile(file, AccessTo(kind), [=](CloudFiles::FileResults result) {
      if (result != CloudFiles::FileResults::Success) {
        uss->Fail(fmt::format("Error uploading scene {} (no connection or insuff priviledges?)",
                              NameOf(kind)));
      }
      if (exists(file.localPath)) QV::Storage::TouchFile(file.localPath);
      answered();
    });
  }
}

void CloudPublishing::FinalizeUploadScene(const std::shared_ptr<UploadSceneState>& uss) {
  if (uss->failed) return uss->done(UploadSceneResults::Error);
  Log::Info("{} VelvaneScene for identity: {} scene: {}", uss->loadScene ? "Loaded" : "No existing",
            MyId(), uss->facts.sceneId);

  // Starting from the loaded row keeps its creation time, flags and counts. Bans come before the
  // filling in, because UpdateRankIndices leaves a banned scene unranked, and the creation time
  // comes after it, because only then is ModTimeUTC set.
  VelvaneScene record = uss->loadScene ? *uss->loadScene : VelvaneScene();
  ApplyBans(uss->addImageBanned, record);
  FillInPlayerVXScene(uss->facts, record);
  if (!uss->loadScene) record.CreateTimeUTC = record.ModTimeUTC;

  UpdateVelvaneScene(record, uss->newImage, [=, this](bool written) {
    if (written) AnnounceUpload(*uss, record);
    uss->done(written ? UploadSceneResults::Success : UploadSceneResults::Error);
  });
}

// The record is a copy, so holding back the rank of a new photo changes the row but not the
// caller's record. PostProcessScene later sends the rank and tags from that one.
void CloudPublishing::UpdateVelvaneScene(VelvaneScene record, bool newImage,
                                         std::function<void(bool)> fnUpdated) {
  if (newImage) TakeOutOfIndexes(record);  // Until the backend has seen the photo.
  const QV::WrittenUpdate update = RowUpdate(record);
  Facet<CloudDatabase>().DDBUpdateAsync(update, [=](CloudDatabase::DDBUpdateAsyncResults result) {
    if (result != CloudDatabase::DDBUpdateAsyncResults::Success) {
      Log::Error("Error saving VelvaneScene");
      return fnUpdated(false);
    }
    Log::Info("Successfully wrote VelvaneScene: {},{}", record.UserId, record.SceneId);
    fnUpdated(true);
  });
}

void CloudPublishing::AnnounceUpload(const UploadSceneState& uss, const VelvaneScene& record) {
  Log::Info("Successfully uploaded scene {},{}", record.UserId, record.SceneId);
  const bool newScene = !uss.loadScene;
  if (newScene) {
    CloudCounters& counters = Facet<CloudCounters>();
    counters.IncrementSceneCount();
    // A share counts for the earlier creator only on the first upload, and not when the user was
    // the creator.
    if (uss.creator && uss.creatorSceneId && uss.creator != MyId()) {
      counters.IncrementShareCount(*uss.creator, *uss.creatorSceneId);
    }
  } else if (const std::string& before = uss.loadScene->ImageId;
             !before.empty() && before != record.ImageId) {
    // The old photo is released only once the row names the new one. Had the write failed, the row
    // would still need it.
    Facet<CloudImages>().DeleteImageReference(before, record.SceneId, Ignore);
  }
  Facet<CloudNotices>().PostProcessScene(record, newScene, uss.newImage);
  // The kept gallery dates from before this upload, and would otherwise be served until its time
  // ran out.
  Facet<CloudMyScenes>().InvalidateMyScenes();
}

// The row

QV::SceneRecord CloudPublishing::CreatePlayerVXScene(const HeadScene& scene) const {
  // Starts from a blank row and neither loads nor writes anything. Bans are not applied, so the
  // rank is worked out without regard to them.
  auto record = std::make_shared<VelvaneScene>();
  FillInPlayerVXScene(SceneFacts(scene), *record);
  return record;
}

// Names the creator stored with the scene, not the present user, with empty ids if there is none.
// The tags are taken as they stand, without PrepTag, and the name, times and rank are left at
// their defaults.
QV::SceneRecord CloudPublishing::FillInVXScene(const HeadSceneStore& hss) {
  return std::make_shared<VelvaneScene>(VelvaneScene{
      .UserId = hss.creatorUser.value_or(""),
      .SceneId = hss.creatorGuid.value_or(""),
      .ThumbSize =
          QV::AwsUtils::BuildThumbString({hss.thumbX, hss.thumbY, QV::AwsUtils::AnimThumbFormat,
                                          hss.animThumbX, hss.animThumbY, hss.animThumbDt}),
      .ImageId = hss.bgImageChecksum,
      .Tag1 = hss.shareTag1.value_or(""),
      .Tag2 = hss.shareTag2.value_or("")});
}

void CloudPublishing::FillInPlayerVXScene(const SceneFacts& facts, VelvaneScene& record) const {
  record.UserId = MyId();
  record.SceneId = facts.sceneId;
  record.Name = Facet<CloudUsers>().GetName();
  record.ThumbSize = facts.thumbSize;
  record.ModTimeUTC = QV::VelvaneAuthCredentials::GetServerTime();
  record.ImageId = facts.imageId;
  // Taken off first, so that a scene whose text has since been cleaned up loses the flag.
  record.Flags.erase(QV::SceneFlags::BadLanguage);
  if (facts.profanityDetected) record.Flags.insert(QV::SceneFlags::BadLanguage);
  // Last, because the rank is computed from the record as filled in above.
  UpdateRankIndices(facts, record);
}

/// The reason stays in memory; the row carries only the flag, which is never taken off here.
void CloudPublishing::ApplyBans(const std::string& imageBan, VelvaneScene& record) const {
  // An image ban is dropped because AddImage has just given a new answer for the photo. Any other
  // reason stands and ends the search; otherwise the first match among photo, profile and account
  // gives the reason.
  if (record.Banned.starts_with("Image ban: ")) record.Banned.clear();
  if (!record.Banned.empty()) return;

  const CloudUsers::Profile& profile = Facet<CloudUsers>().GetZemblorUser();
  if (!imageBan.empty()) {
    record.Banned = "Image ban: " + imageBan;
  } else if (profile && profile->IsBanned()) {
    record.Banned = "ZemblorUser ban: " + profile->Banned;
  } else if (MyAccount()->IsBanned()) {
    record.Banned = "VelvaneUser ban: " + MyAccount()->Banned;
  }
  if (!record.Banned.empty()) record.Flags.insert(QV::SceneFlags::Banned);
}

void CloudPublishing::UpdateRankIndices(const SceneFacts& facts, VelvaneScene& record) {
  // A scene without characters is stored but not ranked: with a count of 0, Rank becomes 0, and
  // RankCat and both tags leave the row. Once it has text again, the next upload puts them back
  // from the facts.
  if (record.IsBanned() || record.IsUnlisted() || facts.charCount == 0) {
    return TakeOutOfIndexes(record);
  }
  record.Rank = QV::AwsUtils::ComputeRank(record, Tuner::Data);
  // Needs the rank from the line above, so the two cannot change places.
  record.RankCat = QV::AwsUtils::GetRankCat(record.LifeViews, record.Rank, Tuner::Data);
  record.Tag1 = facts.tag1;
  record.Tag2 = facts.tag2;
}
