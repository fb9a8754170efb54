// JSON as a tree of values, and its text. To go between the tree and records, see json_record.h.
// Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace QV::Json {

/// The text is malformed or beyond the limits, or a value is not of the kind that was asked for.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// What Parse accepts, so that no text can exhaust the stack or the memory.
inline constexpr std::size_t MaxDepth = 64;
inline constexpr std::size_t MaxValues = 4'000'000;

class Value;
using Null = std::monostate;
using Array = std::vector<Value>;
/// Properties keep their order, because cache keys are digests of the text.
using Object = std::vector<std::pair<std::string, Value>>;

class Value {
 public:
  /// A float is kept apart from a double so that it is written with no more digits than it has.
  using Content = std::variant<Null, bool, std::int64_t, std::uint64_t, float, double, std::string,
                               Array, Object>;

  Value();
  Value(Content content);
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  const Content& Get() const { return _content; }
  Content& Get() { return _content; }
  bool IsNull() const { return std::holds_alternative<Null>(_content); }
  bool IsText() const { return std::holds_alternative<std::string>(_content); }

  // These throw Error for a value of another kind or out of range. A number or a flag may also
  // come as its text, such as "12" or "True". A number is always finite.
  bool AsFlag() const;
  std::int64_t AsInteger(std::int64_t min, std::int64_t max) const;
  std::uint64_t AsUnsigned(std::uint64_t max) const;
  float AsFloat() const;
  double AsDouble() const;
  const std::string& AsText() const;
  const Array& AsArray() const;
  const Object& AsObject() const;

  /// The object's property of this name, or null. Of several, the last holds.
  const Value* Find(std::string_view name) const;

 private:
  Content _content;
};

/// What may follow the value in a text.
enum class Trailing { OnlySpace, Anything };

/// Throws Error.
Value Parse(std::string_view text, Trailing trailing = Trailing::OnlySpace);

struct Style {
  bool indented = false;
  bool includeNulls = true;  ///< Whether a property whose value is null is written.
  bool asciiOnly = false;    ///< Whether other characters are written as \u escapes.
};

/// Always valid JSON: a number that is not finite becomes null, and broken UTF-8 becomes U+FFFD.
std::string Write(const Value& value, Style style = {});

}  // namespace QV::Json
