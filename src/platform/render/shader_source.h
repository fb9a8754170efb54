// The text of a shader file, taken apart. shader.h describes the format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace render::detail {

enum class Blend { Off, Alpha, Premultiplied, Add, Multiply };
enum class DepthTest { LessEqual, Less, Off };
enum class Cull { Back, Front, Off };
enum class Stage { Vertex, Fragment };

/// Which of red, green, blue and alpha a draw writes, as bits 1, 2, 4 and 8.
using ColorWrite = unsigned char;
inline constexpr ColorWrite AllChannels = 0b1111;

struct DrawState {
  Blend blend = Blend::Off;
  DepthTest depthTest = DepthTest::LessEqual;
  bool depthWrite = true;
  Cull cull = Cull::Back;
  ColorWrite colorWrite = AllChannels;

  bool operator==(const DrawState&) const = default;
};

class ShaderSource {
 public:
  /// Reads the pragmas and the included files. Throws ShaderError.
  ShaderSource(std::string name, std::string_view text);
  static ShaderSource Load(const std::string& name);

  const std::string& Name() const { return _name; }
  int Queue() const { return _queue; }
  const DrawState& State() const { return _state; }

  /// What the compiler is given for this stage.
  std::string Glsl(Stage stage) const;

  /// Whether the text has this word, outside the pragmas.
  bool Names(std::string_view word) const;
  /// Defines the word before all of the text.
  void Define(std::string_view word);
  /// The compiler's messages, with our files and lines in place of its line numbers.
  std::string Locate(std::string_view messages) const;

 private:
  void Append(const std::string& file, std::string_view text);
  void Include(std::string_view quotedFile, const std::string& place);
  bool ApplyPragma(std::string_view key, std::string_view value);

  std::string _name;
  int _queue = 2000;
  DrawState _state;
  std::string _body;
  std::vector<std::string> _places;  // "file:line" for each line of the body.
  std::vector<std::string> _files;   // Those being read, outermost first.
};

}  // namespace render::detail
