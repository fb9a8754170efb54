/*
 * Writes a Value tree as text by recursion: Put picks the overload for the kind of content, and
 * arrays and objects call Put again for their children. Open, StartItem and Close place the
 * brackets, commas and line breaks from two shared fields, _depth and _isEmpty, so a container
 * must call them in that order.
 */
#include <cmath>
#include <concepts>

#include <fmt/format.h>

#include "core/json.h"
#include "core/unicode.h"

namespace QV::Json {
namespace {

constexpr std::size_t IndentWidth = 2;

class Writer {
 public:
  explicit Writer(Style style) : _style(style) {}

  std::string TakeText() { return std::move(_text); }

  void Put(const Value& value) {
    std::visit([this](const auto& content) { Put(content); }, value.Get());
  }

 private:
  void Put(Null) { _text += "null"; }
  void Put(std::integral auto numberOrFlag) { _text += fmt::to_string(numberOrFlag); }

  /// The shortest text that gives the number back, and that never looks like an integer.
  void Put(std::floating_point auto number) {
    if (!std::isfinite(number)) return Put(Null{});
    const std::string digits = fmt::to_string(number);
    _text += digits;
    // 2.0 formats as "2" and gets ".0", so that it reads back as a floating-point number; "1e+20"
    // has an "e" and stays.
    if (digits.find_first_of(".e") == std::string::npos) _text += ".0";
  }

  void Put(const std::string& text) {
    _text += '"';
    for (const char32_t code : Unicode::ToUtf32(text)) PutCharacter(code);
    _text += '"';
  }

  void Put(const Array& array) {
    Open('[');
    for (const Value& element : array) {
      StartItem();
      Put(element);
    }
    Close(']');
  }

  void Put(const Object& object) {
    Open('{');
    for (const auto& [name, value] : object) {
      // Skipped before StartItem, so no stray comma appears. Nulls in arrays are kept, as dropping
      // one would shift the elements after it.
      if (value.IsNull() && !_style.includeNulls) continue;
      StartItem();
      Put(name);
      _text += _style.indented ? ": " : ":";
      Put(value);
    }
    Close('}');
  }

  void PutCharacter(char32_t code) {
    constexpr std::u32string_view Special = U"\"\\\b\f\n\r\t";
    constexpr std::string_view Escapes = "\"\\bfnrt";
    // The two strings pair by position: the line feed is at index 4 of the first, and "n" at index
    // 4 of the second.
    if (const std::size_t special = Special.find(code); special != Special.npos) {
      _text += {'\\', Escapes[special]};
    } else if (code >= ' ' && code < 0x80) {
      _text += static_cast<char>(code);
    } else if (code >= ' ' && !_style.asciiOnly) {
      _text += Unicode::ToUtf8({&code, 1});
    } else {
      for (const unsigned unit : Unicode::ToUtf16(Unicode::ToUtf8({&code, 1}))) {
        _text += fmt::format("\\u{:04x}", unit);
      }
    }
  }

  void Open(char bracket) {
    _text += bracket;
    ++_depth;
    _isEmpty = true;
  }

  void StartItem() {
    if (!std::exchange(_isEmpty, false)) _text += ',';
    BreakLine();
  }

  void Close(char bracket) {
    --_depth;
    // This also leaves the flag false for the parent, which now has an item, so one flag serves
    // all levels: in [[],1] the 1 gets its comma. An empty container stays on one line.
    if (!std::exchange(_isEmpty, false)) BreakLine();
    _text += bracket;
  }

  void BreakLine() {
    if (_style.indented) _text.append("\n").append(_depth * IndentWidth, ' ');
  }

  Style _style;
  std::string _text;
  std::size_t _depth = 0;
  bool _isEmpty = false;  // Whether the innermost array or object has no item yet.
};

}  // namespace

std::string Write(const Value& value, Style style) {
  Writer writer(style);
  writer.Put(value);
  return writer.TakeText();
}

}  // namespace QV::Json
