#pragma once

#include <memory>

#include "app/controller/screen_facet.h"
#include "cloud/session/cloud_facet.h"
#include "cloud/session/user_records.h"
#include "platform/engine/signal.h"

/// The screens' way to the backend, and the users whom they show.
class ScreenUser : public virtual ScreenFacet {
 public:
  using Account = std::shared_ptr<QV::VelvaneUser>;

  /// A facet of the cloud client. Throws engine::DeadReference without one.
  template <std::derived_from<CloudFacet> T>
  T& Cloud() const {
    return _aws->Facet<T>();
  }
  bool HasCloud() const { return static_cast<bool>(_aws); }

  /// The signed-in user's record; null without a cloud client.
  Account GetUser() const;

  /// Whose gallery or scene shows. At first the signed-in user.
  const Account& GetSelectedUser() const { return _selectedUser; }
  void SelectUser(Account user) { _selectedUser = std::move(user); }
  /// The signed-in user's own gallery or scene shows, which the user cannot have liked.
  void SelectSignedInUser();
  engine::Signal<> onSignedInUserSelected;

 protected:
  void SetCloud(CloudFacet* aws) { _aws = aws; }
  void Initialize();

 private:
  engine::Ref<CloudFacet> _aws;
  Account _selectedUser;
};
