/*
 * Keeps one language's texts in a map and swaps the whole map when the language changes.
 * SetLanguage is the centre: it reads the CSV column picked by TranslationOf, makes the language
 * current, tells the text layout which character forms to use, and then has the labels look up
 * their tags again. Initialize, ChangeLanguage and SetLanguageByIndex decide which language
 * reaches it. The state belongs to the current World, not to a component, so lookups work without
 * a Localizer object.
 */
#include "core/localizer.h"

#include <algorithm>
#include <map>

#include "core/csv.h"
#include "core/hooks.h"
#include "core/localize.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/ui/text_layout.h"

namespace {

using Column = Localizer::Language;
using Table = std::map<std::string, std::string, std::less<>>;

constexpr char ChoiceKey[] = "QVLanguage";
constexpr char NoChoice[] = "notSet";

struct Translation {
  SystemLanguage language;
  Column column;
  // Lower case, because it is compared with the start of the lower-case enum name, and with a
  // stored choice as a whole.
  std::string_view filter;
  std::string_view code;  // Chooses the forms of characters that several scripts share.
};

/// In the order of the picker.
// clang-format off
constexpr Translation Translations[] = {
    {SystemLanguage::English,           Column::english,           "english",  "en"},
    {SystemLanguage::French,            Column::french,            "french",   "fr"},
    {SystemLanguage::German,            Column::german,            "german",   "de"},
    {SystemLanguage::Spanish,           Column::spanish,           "spanish",  "es"},
    {SystemLanguage::Russian,           Column::russian,           "russian",  "ru"},
    {SystemLanguage::ChineseSimplified, Column::chinesesimplified, "chinese",  "zh"},
    {SystemLanguage::Japanese,          Column::japanese,          "japanese", "ja"},
};
// clang-format on

struct State {
  Path file = AssetPath("WXLocalization.csv");
  SystemLanguage currentLanguage = SystemLanguage::Unknown;
  std::optional<Table> localizationDictionary;
  engine::Ref<Localizer> localizer;
};

State& TheState() { return engine::World::Current().Service<State>(); }

/// Every kind of Chinese has a name that starts with "Chinese".
const Translation& TranslationOf(SystemLanguage language) {
  const std::string name = ToLowerAscii(QV::EnumName(language));
  for (const Translation& translation : Translations) {
    if (name.starts_with(translation.filter)) return translation;
  }
  // A language that no row covers, Unknown included, gets the first row, so English must stay on
  // top.
  return Translations[0];
}

// Reads back what StoreChoice wrote, in any letter case; an unlisted name gives English. A Chinese
// name becomes the general Chinese and not the row's ChineseSimplified, yet TranslationOf still
// leads it to the same column.
SystemLanguage LanguageNamed(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  if (lower.starts_with("chinese")) return SystemLanguage::Chinese;
  const auto* match = std::ranges::find(Translations, lower, &Translation::filter);
  return match != std::end(Translations) ? match->language : SystemLanguage::English;
}

// Fills a table of its own and touches no shared state, so a throw leaves the loaded texts in
// place.
Table ReadTable(SystemLanguage language) {
  Log::Info("LoadLocalizationFiles");
  const std::optional<QV::Storage::CsvTable> rows = QV::Storage::ReadCSV(TheState().file);
  if (!rows || rows->empty()) throw std::runtime_error("Cannot read " + TheState().file.string());

  const auto column = static_cast<std::size_t>(TranslationOf(language).column);
  Table table;
  // The first row holds the column titles. The check for an empty file above keeps subspan(1)
  // within range.
  for (const QV::Storage::CsvRow& row : std::span(*rows).subspan(1)) {
    if (row.empty() || row.front().empty()) continue;
    const std::string key = ToLowerAscii(row.front());
    // A row may end early: French is column 5, so a row of four cells gives an empty French text,
    // which lookups treat like a missing key.
    const std::string text = column < row.size() ? ReplaceAll(row[column], "<cr>", "\n") : "";
    // The first entry wins. Keys differing only in letter case collide here, so "OK" after "ok" is
    // logged and dropped.
    if (!table.emplace(key, text).second) {
      Log::Error("Already found entry in localization dictionary for {}", key);
    }
  }
  return table;
}

}  // namespace

std::string Localizer::LocalizeString(std::string_view input) {
  const std::string key = ToLowerAscii(input);
  const std::string text = Localize(key);
  return text.empty() ? "##" + key : text;
}

// Does not fold the case itself, so callers pass a lower-case key. Empty stands for no table, no
// such key or an empty cell alike.
std::string Localizer::Localize(std::string_view key) {
  const std::optional<Table>& table = TheState().localizationDictionary;
  if (!table) return {};
  const auto entry = table->find(key);
  return entry == table->end() ? "" : entry->second;
}

bool Localizer::HasLocalization(std::string_view key) {
  return !Localize(ToLowerAscii(key)).empty();
}

bool Localizer::LocalizerIsAvailable() { return TheState().localizationDictionary.has_value(); }

void Localizer::Initialize(SystemLanguage language) {
  if (!HasStoredChoice()) return ChangeLanguage(language);
  const std::string choice = host::Prefs().GetString(ChoiceKey);
  Log::Info("Trying to set language to {}", choice);
  ChangeLanguage(LanguageNamed(choice));
}

void Localizer::ChangeLanguage(SystemLanguage language) {
  // The language alone is not enough to go by: Wake sets it to the device's before there is a
  // table, and the first load must still happen.
  if (language != GetCurrentLanguage() || !LocalizerIsAvailable()) SetLanguage(language);
}

void Localizer::SetLanguage(SystemLanguage language) {
  // The read comes first because it can throw. The language must be set before UpdateLocalize,
  // since each label compares its last language with the current one.
  TheState().localizationDictionary = ReadTable(language);
  TheState().currentLanguage = language;
  ui::SetTextLanguage(std::string(TranslationOf(language).code));
  UpdateLocalize();
}

void Localizer::SetLanguageByIndex(int index) {
  const bool isListed = index >= 0 && index < std::ssize(Translations);
  // Index 5 gives ChineseSimplified. With seven rows, -1 or 7 is out of range and loads the
  // current language's table again.
  SetLanguage(isListed ? Translations[index].language : GetCurrentLanguage());
}

void Localizer::StoreChoice(SystemLanguage language) {
  host::Prefs().SetString(ChoiceKey, QV::EnumName(language));
}

bool Localizer::HasStoredChoice() {
  return host::Prefs().GetString(ChoiceKey, NoChoice) != NoChoice;
}

SystemLanguage Localizer::GetCurrentLanguage() { return TheState().currentLanguage; }

std::string Localizer::GetLanguageAsString() {
  return std::string(QV::EnumName(GetCurrentLanguage()));
}

std::string Localizer::GetLanguageFilter() {
  return std::string(TranslationOf(GetCurrentLanguage()).filter);
}

void Localizer::LoadLocalizationFile() {
  TheState().localizationDictionary = ReadTable(GetCurrentLanguage());
}

void Localizer::UseTableFile(Path file) { TheState().file = std::move(file); }

void Localizer::UpdateLocalize() {
  for (::Localize* label : engine::FindAll<::Localize>(engine::Among::All)) label->UseLocalizer();
  QV::Hooks::Current().localizeButtons();
}

Localizer* Localizer::GetLocalizer() { return TheState().localizer.Get(); }

void Localizer::Wake() {
  TheState().localizer = this;
  // Once a table is loaded, the current language is that table's.
  if (!LocalizerIsAvailable()) TheState().currentLanguage = DeviceLanguage();
}
