// Makes the tunables file, in the current folder, from its readable source.

#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "core/json_text.h"
#include "core/scrambler.h"
#include "core/stored_file.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"
#include "tuning/record/tunables_file.h"

namespace {

// Converts by way of JSON text, so that `JsonToObject` can fill the struct; a source that does not
// parse throws, and `main` reports it.
QV::TunablesData ReadSource(const char* file) {
  const toml::table source = toml::parse_file(file);
  std::ostringstream json;
  json << toml::json_formatter(source);
  return QV::Storage::JsonToObject<QV::TunablesData>(json.str()).value();
}

// Works in place, so a second call on the same data would scramble the value again. The loop runs
// on after a match, and an item without a value stays as it is.
void ScrambleMinimumBuild(QV::TunablesData& data) {
  const std::string key =
      host::CurrentSettings().Text("tuning.min_build_key", Tuner::DefaultMinBuildKey);
  for (QV::TunableItem& item : data.Tunables) {
    if (item.Name != "InternalMinBuildVerAndroid" || !item.Value) continue;
    item.Value = QV::Scrambler::Scramble(*item.Value, key);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 3) throw std::runtime_error("Usage: make-tunables SOURCE.toml PROFILE-FOLDER");
  // Lives until the `try` block ends, so it spans the settings lookup in `ScrambleMinimumBuild`
  // and the save.
  const host::Profile profile(host::Folders::Inside(argv[2]));
  QV::TunablesData data = ReadSource(argv[1]);
  ScrambleMinimumBuild(data);
  // Comes last, so a source that fails to parse leaves an earlier tunables file untouched.
  QV::Storage::SaveFile(data, std::filesystem::absolute(QV::TunablesFileName),
                        QV::Storage::Flags::CompressedEncrypted);
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  fmt::print(stderr, "make-tunables: {}\n", error.what());
  return EXIT_FAILURE;
}
