#pragma once

#include "cloud/session/complaint_kinds.h"
#include "cloud/social/social_facet.h"

/// Reports of other users' scenes. A user has one complaint on each, and a tally for each scene
/// tells the moderators what to look at first.
class CloudComplaints : public virtual SocialFacet {
 public:
  using FileComplaintCallback = std::function<void(bool filed)>;

  /// Hides the scene on this device at once, whatever follows. Also answers true when the complaint
  /// is dropped, because the user's are ignored or the scene has been cleared.
  void FileComplaint(const std::string& userId, const std::string& sceneId,
                     QV::VelvaneComplaintElement element, QV::VelvaneComplaintCategory category,
                     const std::string& details, FileComplaintCallback fnFiledComplaint);

 private:
  struct Filing;

  bool IsModerator() const;
  void SaveComplaint(const Filing& filing);
  void CountComplaint(const Filing& filing);
  void AddToTally(const Filing& filing);
};
