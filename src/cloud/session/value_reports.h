#pragma once

#include "cloud/session/cloud_facet.h"

/// Tells the social network and the auto-tuner what an install or a share is worth. The tunables
/// give the values, and a value of 0 is not reported.
class CloudValueReports : public virtual CloudFacet {
 public:
  void ReportInstallValue();
  void ReportShareValue();

  /// Scales the value by the user's country. A device reports at most `maxCount` of one label.
  void ReportFacebookValueEvent(const std::string& label, float eventValue, int maxCount);

 private:
  void LogValue(const std::string& label, float value);
};
