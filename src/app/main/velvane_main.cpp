/*
 * Brings the app up as its root object and then keeps its services running. Wake clears what
 * another backend branch left behind, Start connects the social network before the cloud client
 * that is built on it, and LoggedIn hands over to the screen controller. If the screens do not
 * exist yet, the state LoadingScene makes Update try again each frame. Firebase comes up later,
 * through a delayed callback, so IsFirebaseReady can still be false while the app already runs.
 */
#include "app/main/velvane_main.h"

#include "accounts/login_manager.h"
#include "accounts/velvane_fb.h"
#include "animation/playback/mocap_controls.h"
#include "app/kit/haptic.h"
#include "app/main/diagnostics.h"
#include "app/main/firebase_initializer.h"
#include "app/main/input_manager.h"
#include "app/main/root_hooks.h"
#include "app/main/scene_transfers.h"
#include "cloud/session/aws_constants.h"
#include "cloud/session/velvane_aws.h"
#include "core/crash_report.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/metrics.h"
#include "core/perf.h"
#include "core/storage.h"
#include "head/head_hooks.h"
#include "head/head_templates.h"
#include "platform/base/stopwatch.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "platform/runtime/app.h"
#include "tutorials/tutorial_dialog.h"

namespace {

constexpr char BranchKey[] = "Branch";
constexpr char DownloadAllSetting[] = "debug.download_all_my_scenes";
constexpr char UploadAllSetting[] = "debug.upload_all_my_scenes";
/// Out of the way of the first screen.
constexpr float FirebaseDelaySeconds = 2;

/// What came from another branch of the backend means nothing to this one. The user's own scenes,
/// photos and logs stay.
void WipeForNewBranch() {
  QV::Storage::DeleteAllTempData();
  QV::Storage::DeleteAllFiles(QV::Storage::Folder::Login);
  Script_TutorialDialog::ClearDataFile();
  ViewedLists::ResetViewed();
  host::Prefs().DeleteAll();
  // Has to follow DeleteAll, which would remove it again. Without the stored name, Wake would see
  // a foreign branch and wipe at the next launch too.
  host::Prefs().SetString(BranchKey, QV::AwsConstants::BranchName);
  QV::CrashReport::SetCrashEnteredApp();  // This run's marker went with the preferences.
}

void CreateNotificationChannels() {
  constexpr int Importance = 4, WithSound = 1, Silent = -1;
  // The number counts along with the ids and selects the texts: "AudioAlert" takes
  // androidNotifChannel1Title and androidNotifChannel1Desc, "General" those of channel 5. An id
  // inserted in the middle would shift the texts of all the channels after it.
  for (int number = 1; const char* id : {"AudioAlert", "Alert", "Likes", "Follows", "General"}) {
    const std::string key = fmt::format("androidNotifChannel{}", number);
    NativeShare::CreateNotificationChannelAndroid(id, Localizer::LocalizeString(key + "Title"),
                                                  Localizer::LocalizeString(key + "Desc"),
                                                  Importance, number == 1 ? WithSound : Silent);
    ++number;
  }
}

}  // namespace

VelvaneMain& VelvaneMain::Create() {
  engine::Object& object = engine::Object::Create("VelvaneMain");
  auto& root = object.Add<VelvaneMain>();
  // Set before the head set is instantiated, so that code which runs during the instantiation
  // already finds the hook.
  HeadHooks::Current().makeMocapControls = MocapControls::MakeForHeadSet;
  root.HeadSetObject = engine::Instantiate(HeadTemplates::HeadSetObject(), &object).Get<HeadSet>();
  return root;
}

// Starting

void VelvaneMain::Wake() {
  Main::Wake();
  // Another root holds the place, so this one must neither wipe the data nor count a launch.
  if (GetMain() != this) return;
  if (host::Prefs().GetString(BranchKey) != QV::AwsConstants::BranchName) WipeForNewBranch();
  CountLaunch();
}

void VelvaneMain::Start() {
  // Makes _fb, which StartServices dereferences to build the cloud client, so it has to come
  // first.
  StartSocialNetwork();
  Main::Start();
  Owner().KeepAcrossScenes();
  if (Perf::HalfResFrontBuffer()) engine::Screen::SetResolution(engine::Screen::Size() / 2);
  Haptic::Init();
  StartServices();
  VelvaneAws::PruneAvatarCache();
  CreateNotificationChannels();
}

void VelvaneMain::StartSocialNetwork() {
  Log::Info("Initializing FB.");
  const std::string link = host::CurrentSettings().Text(runtime::LinkSetting);
  _fb = std::make_shared<VelvaneFB>(
      std::make_unique<host::SocialNetwork>(host::SocialNetwork::AppLink{link, link}));
  _fb->Init([] { Log::Info("FB initialized."); });
}

void VelvaneMain::OpenLink(const std::string& link) {
  Log::Info("Opened by a link while running");
  // Null until Start has run; a link that comes earlier goes no further.
  if (_fb) _fb->ReceiveAppLink(link);
}

// Each Lap closes the time of one stage for the startup log. The localizer goes first, and the
// login manager is set up in two halves: one before the tuner starts and one in the tuner's
// callback.
void VelvaneMain::StartServices() {
  Stopwatch stopwatch;
  Localizer::Initialize(DeviceLanguage());
  const float localizerTime = stopwatch.Lap();

  _aws = std::make_unique<VelvaneAws>(*_fb);
  FillInHooks(*this, *_aws);
  QV::LambdaDelay::Seconds(FirebaseDelaySeconds,
                           [self = engine::Ref(this)] { self->InitFirebase(); });
  const float cloudTime = stopwatch.Lap();

  const engine::Ref loginManager(Script_LoginManagerAlt::GetLoginManager());
  loginManager->InitializePreTuner(*this);
  const float loginTime = stopwatch.Lap();

  Log::Info("Starting InitTunerAndGeoloc");
  // The callback copies the reference to the login manager, so it does not depend on this
  // function's local variable.
  _aws->InitTunerAndGeoloc([loginManager] {
    Log::Info("Tuner initialized got LM:{} FB:True", loginManager ? "True" : "False");
    loginManager->InitializePostTuner();
    Log::Info("InitializePostTuner Completed");
  });
  Log::Info("Finished InitTunerAndGeoloc");
  Log::Info("[VelvaneMain Startup Times] loc:{} aws:{} fb:0 iad:0 lm:{} tuner:{}", localizerTime,
            cloudTime, loginTime, stopwatch.Lap());
}

void VelvaneMain::InitFirebase() {
  FirebaseInitializer::Initialize([self = engine::Ref(this)](mobile::DependencyStatus status) {
    // On this path the initialized flag is not set and no listener is registered, and the app goes
    // on without these services.
    if (status != mobile::DependencyStatus::Available) {
      return Log::Error("Could not resolve all Firebase dependencies: {}", QV::EnumName(status));
    }
    Log::Info("Firebase database ready.");
    mobile::Services& services = mobile::Services::Current();
    services.initialized = true;
    // The listener can be called long after this function, so it tests its reference to the root
    // before each message reaches the inbox.
    self->_aws->InitFirebaseListeners([self](const mobile::Message& message) {
      if (self) self->_pushInbox.AndroidNotificationReceived(message);
    });
    QV::LogRecorder::CrashlyticsIsInitialized(services.crashReporter);
    Log::Info("Firebase finished grabbing default instance...");
    host::Prefs().SetString("FirebaseDependencyCheckTime", std::to_string(QV::LongTime::GetNow()));
  });
}

bool VelvaneMain::IsFirebaseReady() { return mobile::Services::Current().initialized; }

// Running

void VelvaneMain::Update() {
  Main::Update();
  _aws->Update();
  if (Script_InputManager* screens = Script_InputManager::GetInputManagerForVXM()) {
    QV::Metrics::Update(static_cast<int>(screens->GetUIState()),
                        QV::EnumName(screens->GetUIState()));
    _pushInbox.HandleNotificationsAndDeepLinks(*_aws, *screens);
  }
  LogUIInteractions::DoUpdate();
  // Covers a login that came before the input manager existed. It runs before the two switches
  // below, so switches set from the settings here are served in the same frame.
  if (GetState() == State::LoadingScene) TryToStartController();
  // The exchange clears the switch before the transfer starts, so setting it once gives one
  // transfer and not one each frame.
  if (std::exchange(_downloadAllMyScenes, false)) SceneTransfers::DownloadAllMyScenes(*_aws);
  if (std::exchange(_uploadAllMyScenes, false)) SceneTransfers::UploadAllMyScenes(*_aws);
}

void VelvaneMain::LoggedIn() {
  // Set before the attempt: if that finds no input manager, this state is what makes Update repeat
  // it.
  SetState(State::LoadingScene);
  TryToStartController();
}

void VelvaneMain::TryToStartController() {
  Script_InputManager* screens = Script_InputManager::GetInputManager();
  if (!screens) return;
  // Ends the retries in Update, so the controller is initialized once for a login.
  SetState(State::Running);

  const Stopwatch stopwatch;
  SetInputBlocker(screens->GetInputBlocker());
  // The screens get a plain pointer; the root keeps the ownership of the cloud client.
  screens->Initialize(_aws.get());
  Log::Info("im init time: {}", stopwatch.Seconds());

  const host::Settings& settings = host::CurrentSettings();
  _downloadAllMyScenes = settings.Flag(DownloadAllSetting, false);
  _uploadAllMyScenes = settings.Flag(UploadAllSetting, false);
}

void VelvaneMain::OnApplicationFocus(bool hasFocus) {
  Main::OnApplicationFocus(hasFocus);
  // Focus can change before Start has built the services. Once _aws exists, _fb does too, because
  // it was made first.
  if (!_aws) return;
  _aws->OnApplicationFocus(hasFocus);
  _fb->OnApplicationFocus(hasFocus);

  // Comes before the inbox is handled below, so that call already works with the fresh counter.
  if (hasFocus) _pushInbox.ResetNotificationFrameCounter();
  if (Script_InputManager* screens = Script_InputManager::GetInputManagerForVXM()) {
    if (hasFocus) _pushInbox.HandleNotificationsAndDeepLinks(*_aws, *screens);
    // A loss may be the keyboard's doing. Every gain counts, or input could stay off.
    if (hasFocus || !ui::InputField::Editing()) screens->DoApplicationFocus(hasFocus);
  }
  if (auto* loginManager = Script_LoginManagerAlt::GetLoginManager()) {
    loginManager->DoApplicationFocus(hasFocus);
  }
  NativeShare::FbOverrideDoneSharing();
}

void VelvaneMain::FreeMemoryForDlib() {
  Main::FreeMemoryForDlib();
  if (Script_InputManager* screens = Script_InputManager::GetInputManager()) {
    screens->FreeMemory();
  }
}

void VelvaneMain::OnDestroy() {
  // A root that is not the current one must leave the hooks alone, since the current one still
  // works with them.
  if (GetMain() == this) QV::Hooks::Current() = {};
  Main::OnDestroy();
}
