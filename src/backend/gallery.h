// What the backend does for published scenes, besides storing them.
#pragma once

#include "backend/database_api.h"
#include "backend/list_job.h"
#include "backend/notices.h"

namespace backend {

class Gallery {
 public:
  Gallery(Database& database, ObjectStore& objects, Notices notices, LanguageCheck isBadLanguage);

  /// Post-processing, the like and join notices, and the face search.
  void AddFunctions(Functions& functions);
  /// Publishing, deleting and moderating then reach the followers' feeds and the lists.
  void AddHooks(DatabaseApi& api);

  /// Where clients reach this backend, which the face search tells them.
  void SetUrl(std::string url);

  ListJob& Lists() { return _lists; }

 private:
  void PostProcess(const std::string& userId, const QV::PostProcessSceneParams& request);
  void ApplyRankAndTags(const QV::VelvaneScene& scene, const QV::PostProcessSceneParams& request);
  void OnSceneWritten(const Written& scene);
  void MarkChangedForFollowers(const std::string& userId);
  std::string Url();

  Database& _database;
  ObjectStore& _objects;
  Notices _notices;
  std::mutex _urlMutex;
  std::string _url;
  ListJob _lists;
};

}  // namespace backend
