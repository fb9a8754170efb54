// The six named feeds of the home screen, and the first gallery at the start.
#pragma once

#include "app/controller/screen_facet.h"
#include "cloud/records/scene_query_item.h"

/// "featured", "trending", "following", "leaderboard", "quors" (the user's own) and "liked" load
/// through their cloud calls; any other name is a search. The last answer to arrive shows.
class GalleryFeeds : public virtual ScreenFacet {
 public:
  void GetQueryList(const std::string& query, bool addToBackList);
  void SetFeaturedGallery();
  void SetTrendingGallery();
  void SetFollowedGallery();
  void SetLeaderboardGallery();
  void SetQuorsGallery();
  void SetLikedGallery();
  /// Reopens the gallery of the current state, and shows the home screen.
  void DoGoToGallery();
  void ResetGalleryStateToFeatured();
  /// A search's or a feed's query is on its way, or has come.
  void NoteQueryStarted() { startGettingQuery = true; }
  void NoteQueryEnded() { startGettingQuery = false; }

 protected:
  void Build();
  void Initialize();

 private:
  void LoadFeed(const std::string& name, bool addToBackList);
  /// `visit` is the screen's when the feed was asked for.
  void FeedArrived(const std::string& name, QV::SceneList list, int visit);
  void FeedFailed(int visit);
  /// The top row's and the categories' order, and colours, in the user's first hour.
  void OrderFeatured(QV::SceneRows& rows);

  bool startGettingQuery = false;
};
