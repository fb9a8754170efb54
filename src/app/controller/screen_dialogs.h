#pragma once

#include "app/controller/screen_facet.h"
#include "app/kit/dialogs.h"
#include "app/kit/indicators.h"
#include "app/kit/notices.h"

/// The one of each dialog that all screens share. A modal one pauses the timeline while it shows.
class ScreenDialogs : public virtual ScreenFacet {
 public:
  Script_SingleModalDialog& GetSingleModalDialog() const { return *singleModalDialog; }
  Script_DualModalDialog& GetDualModalDialog() const { return *dualModalDialog; }
  Script_TripleModalDialog& GetTripleModalDialog() const { return *tripleModalDialog; }
  Script_DualResponseTextField& GetDualResponseTextField() const { return *dualResponseTextField; }
  Script_WaitDialog& GetWaitDialog() const { return *waitDialog; }
  PleaseWait& GetPleaseWait() const { return *pleaseWait; }
  /// The toast.
  Script_QuickMessage& GetQuickMessage() const { return *quickMessage; }

  /// The text of this localisation key, with "Ok".
  void PopMessage(std::string_view key) { singleModalDialog->SetDialog(key, "Ok"); }
  /// Offers to open the system's settings, where a refused permission can be given.
  void AskForAndroidBlockedPermission(std::string_view messageKey);

 protected:
  void Build();

 private:
  engine::Ref<Script_SingleModalDialog> singleModalDialog;
  engine::Ref<Script_DualModalDialog> dualModalDialog;
  engine::Ref<Script_TripleModalDialog> tripleModalDialog;
  engine::Ref<Script_DualResponseTextField> dualResponseTextField;
  engine::Ref<Script_WaitDialog> waitDialog;
  engine::Ref<PleaseWait> pleaseWait;
  engine::Ref<Script_QuickMessage> quickMessage;
};
