#pragma once

#include "app/controller/app_root.h"
#include "app/main/push_inbox.h"

/// The application root. It starts the whole app in a fixed order, owns the cloud client and the
/// social network's gateway, updates the services each frame, and starts the screen controller
/// once the user is logged in.
class VelvaneMain final : public AppRoot {
 public:
  /// Null before the first scene has loaded.
  static VelvaneMain* GetVelvaneMain() { return dynamic_cast<VelvaneMain*>(GetMain()); }

  /// A new one on an object of its own, with the head set. For a scene's function.
  static VelvaneMain& Create();

  static Path GetPrimeServerDataDir() { return GetDataAssetsRootDir() / "PrimeServerData"; }

  /// Whether the services for analytics, crash reports and push messages may be used.
  static bool IsFirebaseReady();

  void LoggedIn() override;
  /// A link that a later start of the app handed over.
  void OpenLink(const std::string& link);

  /// Developer switches, which the next frame serves once: download every scene of the signed-in
  /// user, or upload every scene saved on the device (scene_transfers.h). Two settings set them
  /// when the user has logged in.
  bool _downloadAllMyScenes = false;
  bool _uploadAllMyScenes = false;

 protected:
  void Wake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

  void FreeMemoryForDlib() override;

 private:
  void StartSocialNetwork();
  void StartServices();
  void InitFirebase();
  void TryToStartController();

  PushInbox _pushInbox;
};
