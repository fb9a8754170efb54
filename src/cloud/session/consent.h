#pragma once

#include <deque>
#include <map>

#include "cloud/session/cloud_facet.h"
#include "cloud/session/event_records.h"

/// What the user has agreed to, and whether the law of their country asks for it.
class CloudConsent : public virtual CloudFacet {
 public:
  enum class ConsentResults { Granted, NotFound, NotAvailable };
  /// Gets the decision only when it is Granted.
  using ConsentCallback =
      std::function<void(ConsentResults, const std::optional<QV::ConsentEvent>&)>;

  /// `whatTold` is the text that was shown, and `actionTaken` the button that was pressed. The
  /// decision waits in memory until the user is logged in and located. One that the backend already
  /// has is not sent again.
  void RecordConsentEvent(std::string type, bool granted, std::string whatTold,
                          std::string actionTaken);
  /// Sends the waiting decisions in order. One that fails goes to the back, and the rest wait for
  /// the next call.
  void ProecessQueuedConsentEvents();

  /// The user's latest decision of this type.
  void CheckConsent(const std::string& type, ConsentCallback fnGotConsent);

  /// Support staff in another user's account must not decide for them.
  void ForbidConsentOps() { _allowConsentOps = false; }
  bool AllowConsentOps() const { return _allowConsentOps; }

  /// Decides IsGdprActive. It holds wherever the country is not known.
  void GeolocTestGDPRCountry();
  bool IsGdprActive() const { return _geolocGdprActive; }

 private:
  QV::ConsentEvent Signed(QV::ConsentEvent decision);

  std::deque<QV::ConsentEvent> _queuedConsentEvents;  ///< On the device's clock.
  std::map<std::string, QV::ConsentEvent> _newConsents;
  bool _allowConsentOps = true;
  bool _geolocGdprActive = true;
};
