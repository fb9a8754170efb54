// A scene from another user: it is refused, or it loads with sound links and a loop that plays.
//
// An input that starts with a brace has the JSON of one record on each line, in which "@photo"
// stands for a photo that is there. Any other is the file itself.
#include <cstdlib>

#include "core/checksum.h"
#include "core/core_services.h"
#include "core/stored_file.h"
#include "head/head_hooks.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "platform/media/picture_codec.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_profile.h"
#include "tools/head-sheet/head_stage.h"

namespace {

class Viewer {
 public:
  Viewer() {
    Log::SetConsole(Log::Console::Nothing);
    HeadHooks::Current().loadFaceModel = [] { return false; };
    const auto photo = std::make_shared<const Bytes>(media::EncodeJpeg(test::Lopsided(64, 64), 75));
    _photoId = QV::Storage::ChecksumBytes(*photo);
    QV::ImageStore::AddImage(photo);
  }

  void View(std::string_view input) {
    const Path file = _profile.Root() / "theirs.wsc";
    ReplaceFile(file, input.starts_with('{') ? Records(input) : ToBytes(input));
    HeadScene& scene = _stage.Scene();
    if (!scene.Load(file, false, false, input.size() % 4 == 0)) return;

    for (int face = 0; face < scene.GetDetectedFaceCount(); ++face) {
      const int head = scene.GetDetectedFace(face).charPos;
      if (head < HeadScene::NoCharacter || head >= scene.GetCharCount()) std::abort();
    }
    _stage.Clock().InitializeForNewScene(scene);
    if (_stage.Clock().GetLoopSampleCount() < 1) std::abort();
    _stage.Playback().SetScene(scene, false);
    _stage.SetAnimCurrentTime(_stage.GetAnimLength(), 0, false, false, false);
    _world.Step(0);
  }

 private:
  Bytes Records(std::string_view lines) const {
    Bytes file;
    for (const std::string_view line : SplitLines(lines)) {
      QV::Storage::SaveStreamBytes(AsBytes(ReplaceAll(line, "@photo", _photoId)), file,
                                   QV::Storage::Flags::Default);
    }
    return file;
  }

  test::TempProfile _profile;
  engine::World _world;
  QV::CoreServices _services;
  HeadStage _stage;
  std::string _photoId;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Viewer viewer;
  viewer.View(AsText({data, size}));
  return 0;
}
