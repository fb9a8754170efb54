/*
 * Builds a Value tree straight from the parser's events, without the library's own tree in
 * between. Scalars go through Add, containers through Open and Close, which keep the path to the
 * innermost open container in _open. Malformed text and exceeded limits leave as Error from within
 * the callbacks, and the partly built tree is dropped with the builder.
 */
#include <nlohmann/json.hpp>

#include "core/json.h"

namespace QV::Json {
namespace {

/// Builds the tree from the parser's events, and stops it at the limits.
class TreeBuilder final : public nlohmann::json::json_sax_t {
 public:
  Value TakeRoot() { return std::move(_root); }

  bool null() override { return Add(Null{}); }
  bool boolean(bool flag) override { return Add(flag); }
  bool number_integer(std::int64_t number) override { return Add(number); }
  bool number_unsigned(std::uint64_t number) override { return Add(number); }
  bool number_float(double number, const std::string&) override { return Add(number); }
  bool string(std::string& text) override { return Add(std::move(text)); }
  bool binary(binary_t&) override { return false; }

  bool start_array(std::size_t) override { return Open(Array{}); }
  bool end_array() override { return Close(); }
  bool start_object(std::size_t) override { return Open(Object{}); }
  bool end_object() override { return Close(); }
  bool key(std::string& name) override {
    // Waits here until NextPlace moves it into the property. In {"a":{"b":1}}, "a" is used up when
    // the inner object opens, before "b" arrives.
    _name = std::move(name);
    return true;
  }

  // The parser's own message quotes the text, which may be huge or hold a secret.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::json::exception&) override {
    throw Error("Malformed JSON at byte " + std::to_string(position));
  }

 private:
  Value& NextPlace() {
    // Containers count as well as scalars: [1,[2]] makes four values.
    if (++_count > MaxValues) throw Error("The JSON holds too many values");
    if (_open.empty()) return _root;
    if (auto* array = std::get_if<Array>(&_open.back()->Get())) return array->emplace_back();
    return std::get<Object>(_open.back()->Get()).emplace_back(std::move(_name), Value()).second;
  }

  bool Add(Value::Content content) {
    NextPlace().Get() = std::move(content);
    return true;
  }

  bool Open(Value::Content container) {
    // Tested before the push, so 64 containers may be open at once and the 65th throws.
    if (_open.size() == MaxDepth) throw Error("The JSON is nested too deeply");
    Value& place = NextPlace();
    // The container must be in place before its first child arrives, because NextPlace goes by the
    // kind of the last open value.
    place.Get() = std::move(container);
    _open.push_back(&place);
    return true;
  }

  bool Close() {
    _open.pop_back();
    return true;
  }

  Value _root;
  std::vector<Value*> _open;  // Only the innermost grows, so the others stay where they are.
  std::string _name;
  std::size_t _count = 0;
};

}  // namespace

Value Parse(std::string_view text, Trailing trailing) {
  TreeBuilder builder;
  nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                            trailing == Trailing::OnlySpace);
  return builder.TakeRoot();
}

}  // namespace QV::Json
