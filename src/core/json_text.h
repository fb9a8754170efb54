// Records as plain JSON: texts, request bodies and files without the container. Any thread.
// Whatever reads throws Json::Error for a malformed text or one that does not fit the record.
#pragma once

#include "core/json_record.h"
#include "platform/base/files.h"

namespace QV::Storage {

namespace detail {
/// As Json::Parse, but an empty text and "null" in any letter case are null.
Json::Value ParseOrNull(std::string_view text);
}  // namespace detail

/// `format` indents it over several lines.
template <class T>
std::string ObjectToJson(const T& obj, bool format = false, bool includeNulls = true) {
  return Json::Write(Json::ToValue(obj), {.indented = format, .includeNulls = includeNulls});
}

/// The same in 7 bits, with \u escapes for other characters.
template <class T>
Bytes ObjectToJsonAsciiBytes(const T& obj, bool format = false, bool includeNulls = true) {
  return ToBytes(Json::Write(
      Json::ToValue(obj), {.indented = format, .includeNulls = includeNulls, .asciiOnly = true}));
}

/// Nothing for an empty text, and for "null" in any letter case.
template <class T>
std::optional<T> JsonToObject(std::string_view text) {
  return Json::FromValue<T>(detail::ParseOrNull(text));
}

template <class T>
std::optional<T> JsonAsciiBytesToObject(ByteSpan asciiBytes) {
  return JsonToObject<T>(AsText(asciiBytes));
}

/// Whether the text looks like an object: between braces, apart from white space.
bool IsValidJson(std::string_view js);

/// Nothing for a text that does not even look like an object, such as an error page.
template <class T>
std::optional<T> ValidatedJsonToObject(std::string_view text) {
  return IsValidJson(text) ? JsonToObject<T>(text) : std::nullopt;
}

/// The same for a text from outside: also nothing, and no exception, when it is malformed.
template <class T>
std::optional<T> TryJsonToObject(std::string_view text) {
  try {
    return ValidatedJsonToObject<T>(text);
  } catch (const Json::Error&) {
    return std::nullopt;
  }
}

template <class T>
void SaveJsonFile(const T& obj, const Path& filePath, bool format = false,
                  bool includeNulls = true) {
  ReplaceFile(filePath, AsBytes(ObjectToJson(obj, format, includeNulls)));
}

/// Nothing when the file is missing.
template <class T>
std::optional<T> LoadJsonFile(const Path& filePath) {
  const std::optional<std::string> text = ReadTextFile(filePath);
  return text ? JsonToObject<T>(*text) : std::nullopt;
}

}  // namespace QV::Storage
