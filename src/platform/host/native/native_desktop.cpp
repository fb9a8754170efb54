#include "platform/host/native/native_desktop.h"

#include <utility>

#include "platform/base/log.h"
#include "platform/host/native/clipboard.h"
#include "platform/host/native/file_chooser.h"
#include "platform/host/native/launcher.h"
#include "platform/host/native/notifier.h"

namespace host::native {
namespace {

/// So that a busy dialog cannot hold up the app's frame.
constexpr int MaxEventsPerFrame = 100;

bool StartGtk() {
  gtk_disable_setlocale();  // Or C's functions would start to write numbers the user's way.
  if (!g_get_prgname()) g_set_prgname(AppName);
  return gtk_init_check(nullptr, nullptr);
}

class NativeDesktop : public Desktop {
 public:
  ~NativeDesktop() override {
    if (_hasDisplay == true) Clipboard::HandOver();
  }

  void Pump() override {
    for (int event = 0; event < MaxEventsPerFrame && _hasDisplay == true; ++event) {
      if (!g_main_context_iteration(nullptr, false)) break;
    }
    for (const auto& call : std::exchange(_deferred, {})) Log::Guarded(call);
  }

  bool CopyText(const std::string& text) override {
    if (HasDisplay()) Clipboard::SetText(text);
    return HasDisplay();
  }

  std::optional<std::string> ClipboardText() override {
    return HasDisplay() ? Clipboard::Text() : std::nullopt;
  }

  void ChooseFile(const FileQuestion& question, FileAnswer answer) override {
    if (HasDisplay()) return _chooser.Open(question, std::move(answer));
    _defer(std::bind_front(std::move(answer), std::nullopt));
  }

  bool CanNotify() override { return HasDisplay() && _notifier.IsAvailable(); }

 private:
  bool Post(Notification notification) override {
    return HasDisplay() && _notifier.Show(std::move(notification));
  }

  bool CopyAddress(const std::string& fileAddress) override {
    return HasDisplay() && Clipboard::SetFileAddress(fileAddress);
  }

  bool Launch(const std::string& address) override {
    return HasDisplay() && Launcher::Open(address);
  }

  bool Reveal(const std::string& fileAddress) override {
    return HasDisplay() && Launcher::ShowInFolder(fileAddress);
  }

  bool HasDisplay() {
    if (!_hasDisplay) _hasDisplay = StartGtk();
    return *_hasDisplay;
  }

  std::optional<bool> _hasDisplay;  ///< Unknown until GTK is first needed.
  std::vector<std::function<void()>> _deferred;
  Defer _defer = [this](std::function<void()> call) { _deferred.push_back(std::move(call)); };
  FileChooser _chooser{_defer};
  Notifier _notifier{_defer};
};

}  // namespace
}  // namespace host::native

std::unique_ptr<host::Desktop> host::MakeNativeDesktop() {
  return std::make_unique<native::NativeDesktop>();
}
