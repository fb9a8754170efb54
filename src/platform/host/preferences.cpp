#include "platform/host/preferences.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/log.h"

namespace host {
namespace {

using Json = nlohmann::json;

bool IsPreferences(const Json& json) {
  return json.is_object() && std::ranges::all_of(json, [](const Json& value) {
           return value.is_string() ||
                  (value.is_number_integer() && std::in_range<int>(value.get<std::int64_t>()));
         });
}

void SetAside(const Path& file) {
  const Path aside = Path(file) += ".damaged";
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  Log::Warning("The preferences could not be read; {}",
               error ? "they will be replaced" : "they are kept as " + aside.string());
}

}  // namespace

Preferences::Preferences(Path file) : _file(std::move(file)) {
  if (std::error_code ignored; std::filesystem::exists(_file, ignored)) Load();
}

void Preferences::Load() {
  const Json json = Json::parse(ReadTextFile(_file).value_or(""), nullptr, false);
  if (!IsPreferences(json)) return SetAside(_file);
  for (const auto& [key, value] : json.items()) {
    _values[key] = value.is_string() ? Value(value.get<std::string>()) : Value(value.get<int>());
  }
}

void Preferences::Save() const {
  Json json = Json::object();
  for (const auto& entry : _values) {
    std::visit([&](const auto& value) { json[entry.first] = value; }, entry.second);
  }
  const std::string text = json.dump(1, ' ', false, Json::error_handler_t::replace) + '\n';
  ReplaceFile(_file, AsBytes(text), FileAccess::OwnerOnly);
}

template <class Kind>
Kind Preferences::Get(std::string_view key, Kind fallback) const {
  const std::scoped_lock lock(_mutex);
  const auto found = _values.find(key);
  const Kind* value = found == _values.end() ? nullptr : std::get_if<Kind>(&found->second);
  return value ? *value : fallback;
}

template <class Edit>
void Preferences::Change(Edit edit) {
  // The failure is logged outside the lock, since a listener to the log may read preferences.
  try {
    const std::scoped_lock lock(_mutex);
    if (edit()) Save();
  } catch (const std::system_error& error) {
    Log::Error("The preferences were not saved: {}", error.what());
  }
}

bool Preferences::HasKey(std::string_view key) const {
  const std::scoped_lock lock(_mutex);
  return _values.contains(key);
}

int Preferences::GetInt(std::string_view key, int fallback) const { return Get(key, fallback); }

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  return Get(key, std::string(fallback));
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }

void Preferences::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void Preferences::Set(std::string_view key, Value value) {
  Change([&] {
    const auto [entry, isNew] = _values.try_emplace(std::string(key), value);
    return isNew || std::exchange(entry->second, value) != value;
  });
}

void Preferences::DeleteKey(std::string_view key) {
  Change([&] { return _values.erase(std::string(key)) > 0; });
}

void Preferences::DeleteAll() {
  Change([&] { return !std::exchange(_values, {}).empty(); });
}

}  // namespace host
