#pragma once

#include "cloud/session/cloud_facet.h"
#include "cloud/session/user_records.h"

/// User names. Each is unique whatever its letter case, through a table of reservations. White
/// space around a name is never part of it.
class CloudNames : public virtual CloudFacet {
 public:
  enum class NameAvailableResults { YesItWas, NameInvalid, No, Error };
  enum class AddUserNameResults { Success, NameInvalid, NameTaken, Error };
  enum class DeleteUserNameResults { Success, NameInvalid, Error };
  enum class ChangeUserNameResults { Success, NameInvalid, OutOfNameChanges, NameTaken, Error };
  enum class GetNextUserNumberResults { Success, Error };

  using AddUserNameCallback = std::function<void(AddUserNameResults)>;
  using DeleteUserNameCallback = std::function<void(DeleteUserNameResults)>;
  using ChangeUserNameCallback = std::function<void(ChangeUserNameResults)>;
  using GetNextUserNumberCallback = std::function<void(GetNextUserNumberResults, int userNumber)>;
  /// Gets nothing when there is none, or after a failure.
  using TextCallback = std::function<void(const std::optional<std::string>&)>;

  static std::string TrimName(std::string_view name);
  static bool IsNameValid(std::string_view name);
  static bool IsNameCharValid(char32_t c);
  static bool IsGuestName(std::string_view name);
  bool HasGuestName() const;

  /// A name that the user has reserved but never got to bear is available to them.
  void IsNameAvailable(std::string_view name, std::function<void(NameAvailableResults)> done);
  /// Gives the id of the name's owner.
  void LookupUserNameCuid(std::string_view name, TextCallback done);

  /// Appends random digits until the name is free.
  void GetSuggestedName(std::string_view prefix, TextCallback done);
  void GetSuggestedGuestName(TextCallback done);
  /// From the social network's first name, or else a guest name, or else empty.
  void GetInitialSuggestedName(std::function<void(const std::string&)> done);

  /// Answers once the user's scenes and follow rows have the name too. A change of letter case
  /// alone uses up none of the user's changes.
  void ChangeUserName(std::string_view newName, ChangeUserNameCallback done);

  // The steps of a sign-up and of a change

  /// Succeeds also when the user holds the reservation already.
  void AddUserName(std::string_view name, AddUserNameCallback done);
  void DeleteUserName(std::string_view name, DeleteUserNameCallback done);
  /// Never gives a number twice; -1 after a failure.
  void GetNextUserNumber(GetNextUserNumberCallback done);
  /// Copies the profile's name into the account.
  void UpdateVelvUserName();

 private:
  void FinalizeNameChange(const std::shared_ptr<QV::ZemblorUser>& profile,
                          const std::string& newName, ChangeUserNameCallback done);
  void SpreadName(Action done);
};
