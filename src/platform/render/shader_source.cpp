#include "platform/render/shader_source.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>

#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/render/attributes.h"
#include "platform/render/shader.h"

namespace render::detail {
namespace {

// GLSL wants #version before anything else, so this text begins right after the parenthesis and
// comes first in Glsl.
constexpr std::string_view CommonPrelude = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
uniform mat4 _Model, _View, _ViewProjection;
uniform vec4 _TargetSize;
)";
// One declaration with "varying" serves both stages: it becomes an output here and an input in the
// fragment stage.
constexpr std::string_view VertexPrelude = "#define VERTEX\n#define varying out\n";
constexpr std::string_view FragmentPrelude = "#define varying in\nout vec4 fragColor;\n";

std::string FileName(const std::string& shaderName) { return shaderName + ".glsl"; }

std::optional<std::string> ReadShaderFile(const std::string& file) {
  return ReadTextFile(AssetPath("shaders") / file);
}

/// The words of a line, up to its comment.
std::vector<std::string_view> Words(std::string_view line) {
  // Without a comment, find gives npos and the whole line is kept. Repeated spaces leave empty
  // words, which are erased. The views point into `line` and live no longer than its text.
  std::vector<std::string_view> words = Split(Trim(line.substr(0, line.find("//"))), ' ');
  std::erase(words, "");
  return words;
}

/// Sets `choice` to the place of `word` among `words`, if it is one of them.
template <class Choice>
bool Choose(Choice& choice, std::string_view word, std::initializer_list<std::string_view> words) {
  // The place in the list is cast to the choice, so each list must follow the order of its
  // enumerators: "add" is at 3, which is Blend::Add. For a bool, "off" comes first to give false.
  // An unknown word leaves the choice as it was.
  const auto* found = std::ranges::find(words, word);
  if (found != words.end()) choice = static_cast<Choice>(found - words.begin());
  return found != words.end();
}

/// "rgba" or some of its letters, in that order.
std::optional<ColorWrite> ParseChannels(std::string_view letters) {
  ColorWrite channels = 0;
  std::size_t next = 0;
  for (const char letter : letters) {
    // Searching from `next` enforces the order: "rb" gives 1 | 4 = 5, while "br" and "rr" find
    // nothing for their second letter and are refused.
    const std::size_t place = std::string_view("rgba").find(letter, next);
    if (place == std::string_view::npos) return std::nullopt;
    channels |= 1 << place;
    next = place + 1;
  }
  return channels;
}

}  // namespace

ShaderSource::ShaderSource(std::string name, std::string_view text) : _name(std::move(name)) {
  Append(FileName(_name), text);
}

ShaderSource ShaderSource::Load(const std::string& name) {
  const auto text = ReadShaderFile(FileName(name));
  if (!text) throw ShaderError(fmt::format("{}: there is no such shader", FileName(name)));
  return {name, *text};
}

void ShaderSource::Append(const std::string& file, std::string_view text) {
  // Holds only the files still open, so a file may be included twice in a row but not from within
  // itself.
  _files.push_back(file);
  for (int number = 1; const std::string_view line : SplitLines(text)) {
    std::string place = fmt::format("{}:{}", file, number++);
    const std::vector<std::string_view> words = Words(line);
    if (words.size() == 2 && words[0] == "#include") {
      Include(words[1], place);
    } else if (!words.empty() && words[0] == "#pragma") {
      if (words.size() != 3 || !ApplyPragma(words[1], words[2])) {
        throw ShaderError(fmt::format("{}: cannot understand \"{}\"", place, Trim(line)));
      }
    } else {
      _body.append(line).push_back('\n');
      _places.push_back(std::move(place));
    }
  }
  _files.pop_back();
}

void ShaderSource::Include(std::string_view quotedFile, const std::string& place) {
  const std::string file = ReplaceAll(quotedFile, "\"", "");
  if (std::ranges::count(_files, file) > 0) {
    throw ShaderError(fmt::format("{}: {} includes itself", place, file));
  }
  const auto text = ReadShaderFile(file);
  if (!text) throw ShaderError(fmt::format("{}: there is no file {}", place, file));
  Append(file, *text);
}

bool ShaderSource::ApplyPragma(std::string_view key, std::string_view value) {
  if (key == "queue") {
    const auto queue = ParseNumber<int>(value);
    _queue = queue.value_or(_queue);
    return queue.has_value();
  }
  if (key == "blend") {
    return Choose(_state.blend, value, {"off", "alpha", "premultiplied", "add", "multiply"});
  }
  if (key == "depth_test") return Choose(_state.depthTest, value, {"less_equal", "less", "off"});
  if (key == "depth_write") return Choose(_state.depthWrite, value, {"off", "on"});
  if (key == "cull") return Choose(_state.cull, value, {"back", "front", "off"});
  if (key == "color_write") {
    const std::optional<ColorWrite> channels = ParseChannels(value);
    _state.colorWrite = channels.value_or(_state.colorWrite);
    return channels.has_value();
  }
  return false;
}

std::string ShaderSource::Glsl(Stage stage) const {
  std::string glsl(CommonPrelude);
  if (stage == Stage::Vertex) {
    glsl += VertexPrelude;
    // An attribute's location is its place in Attributes, so reordering that list changes the
    // vertex layout of every shader.
    for (int location = 0; const Attribute& attribute : Attributes) {
      glsl += fmt::format("layout(location = {}) in {};\n", location++, attribute.declaration);
    }
  } else {
    glsl += FragmentPrelude;
  }
  return glsl + "#line 1\n" + _body;
}

bool ShaderSource::Names(std::string_view word) const {
  // Only whole words count: "FOG" is not found in "FOG_COLOR", and the search goes on one
  // character later. Comments are part of the body, so a word that appears only there is found
  // too.
  for (std::size_t at = _body.find(word); at != std::string::npos; at = _body.find(word, at + 1)) {
    const auto inName = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    const std::size_t end = at + word.size();
    if ((at == 0 || !inName(_body[at - 1])) && (end == _body.size() || !inName(_body[end])))
      return true;
  }
  return false;
}

void ShaderSource::Define(std::string_view word) {
  _body.insert(0, fmt::format("#define {}\n", word));
  // The new line at the front of the body needs its own place, or every later message would be off
  // by one.
  _places.insert(_places.begin(), fmt::format("{}: defined", FileName(_name)));
}

std::string ShaderSource::Locate(std::string_view messages) const {
  std::string located;
  for (const std::string_view message : SplitLines(messages)) {
    // Drivers write "0:12(5): error", "0(12) : error" or "ERROR: 0:12: ...".
    const std::size_t start = std::min(message.find("0:"), message.find("0("));
    std::size_t line = 0;
    if (start != message.npos) std::from_chars(message.begin() + start + 2, message.end(), line);
    // Searching from `start` skips the colon after "ERROR". For "ERROR: 0:12: bad", start is 7,
    // line is 12 and the text kept is ": bad", which follows _places[11]. A message without a
    // usable line number is kept whole after the file name.
    const std::size_t text = message.find(": ", start);

    if (!located.empty()) located += '\n';
    located += line >= 1 && line <= _places.size() && text != message.npos
                   ? fmt::format("{}{}", _places[line - 1], message.substr(text))
                   : fmt::format("{}: {}", FileName(_name), message);
  }
  return located;
}

}  // namespace render::detail
