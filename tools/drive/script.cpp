/*
 * Turns a script's text into one flat list of commands. Reader skips blank lines and those that
 * start with "#", checks the others against Grammar and puts the commands of an included file
 * where its include stood. The first bad line ends it all with a ScriptError, so a caller gets a
 * fully checked list or none.
 */
#include "tools/drive/script.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/base/text.h"

namespace drive {
namespace {

// The first file has depth 0, so 16 nested includes pass and the 17th fails. This ends a script
// that includes itself.
constexpr int MaxIncludeDepth = 16;
constexpr std::string_view PhotoVariable = "$PHOTO";

struct Syntax {
  std::string_view name;
  Verb verb;
  // Names parted by blanks. Those in IsNumber take numbers, one with bars lists its choices, and
  // the last takes the rest of the line.
  std::string_view arguments;
};

// clang-format off
constexpr Syntax Grammar[] = {
    {"tap",          Verb::Tap,          "NAME"},
    {"hold",         Verb::Hold,         "NAME SECONDS"},
    {"drag",         Verb::Drag,         "NAME DX DY SECONDS"},
    {"stroke",       Verb::Stroke,       "X Y DX DY SECONDS"},
    {"wheel",        Verb::Wheel,        "X Y NOTCHES"},
    {"pinch",        Verb::Pinch,        "SCALE DEGREES"},
    {"type",         Verb::Type,         "NAME TEXT"},
    {"write",        Verb::Write,        "TEXT"},
    {"back",         Verb::Back,         ""},
    {"pick",         Verb::Pick,         "FILE"},
    {"wait",         Verb::Wait,         "SECONDS"},
    {"until",        Verb::Until,        "state|visible|gone|text VALUE"},
    {"expect-error", Verb::ExpectError,  "TEXT"},
    {"minimise",     Verb::Minimise,     ""},
    {"restore",      Verb::Restore,      ""},
    {"notification", Verb::Notification, ""},
    {"set",          Verb::Set,          "KEY VALUE"},
    {"shot",         Verb::Shot,         "NAME"},
    {"moves",        Verb::Moves,        "X Y WIDTH HEIGHT SECONDS"},
    {"list",         Verb::List,         ""},
    {"restart",      Verb::Restart,      ""},
    {"include",      Verb::Include,      "FILE"},
};
// clang-format on

bool IsOneOf(std::string_view word, std::string_view choices) {
  return std::ranges::count(Split(choices, '|'), word) > 0;
}

// A new numeric argument in Grammar must be added here, or its value lands in `words` instead of
// `numbers`.
bool IsNumber(std::string_view argument) {
  return IsOneOf(argument, "X|Y|DX|DY|WIDTH|HEIGHT|SECONDS|NOTCHES|SCALE|DEGREES");
}

bool IsQuoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

/// Takes the next word from `line`, or all that is left. Double quotes hold blanks together.
std::optional<std::string_view> TakeWord(std::string_view& line, bool takeAll = false) {
  if (line.empty()) return std::nullopt;
  // For "a b" in quotes the search for a blank starts at the closing quote, so the inner blank is
  // kept. Without a closing quote the word runs to the end of the line and keeps its opening
  // quote.
  const std::size_t from = line.front() == '"' ? line.find('"', 1) : 0;
  const std::string_view word = takeAll ? line : line.substr(0, line.find_first_of(" \t", from));
  line = Trim(line.substr(word.size()));
  return IsQuoted(word) ? word.substr(1, word.size() - 2) : word;
}

class Reader {
 public:
  explicit Reader(const std::string& photo) : _photo(photo) {}

  void Read(const Path& file, const std::string& includedBy = {}, int depth = 0) {
    const auto text = ReadTextFile(file == "-" ? "/dev/stdin" : file);
    if (!text) throw ScriptError(fmt::format("{}cannot read {}", includedBy, file.string()));
    if (depth > MaxIncludeDepth) throw ScriptError(includedBy + "scripts include each other");
    ReadText(*text, file, depth);
  }

  void ReadText(std::string_view text, const Path& file, int depth = 0) {
    int number = 0;
    for (std::string_view line : SplitLines(text)) {
      // Skipped lines count too, so that the number in the origin is the one in the file.
      ++number;
      line = Trim(line);
      if (line.empty() || line.starts_with('#')) continue;

      Command command = Parse(line, fmt::format("{}:{}: {}", file.string(), number, line));
      if (command.verb == Verb::Include) {
        // Relative to the folder of the including script: a/b.txt that includes c.txt reads
        // a/c.txt.
        Read(file.parent_path() / command.words[0], command.origin + ": ", depth + 1);
      } else {
        commands.push_back(std::move(command));
      }
    }
  }

  std::vector<Command> commands;

 private:
  Command Parse(std::string_view line, const std::string& origin) const {
    if (_photo.empty() && line.find(PhotoVariable) != line.npos) {
      throw ScriptError(origin + ": no --photo was given");
    }
    // TakeWord finds a word here because ReadText passes on no empty line.
    const auto syntax = std::ranges::find(Grammar, *TakeWord(line), &Syntax::name);
    if (syntax == std::end(Grammar)) throw ScriptError(origin + ": unknown command");

    Command command{.verb = syntax->verb, .origin = origin};
    if (!TakeArguments(line, syntax->arguments, command)) {
      throw ScriptError(
          fmt::format("{}: the form is \"{} {}\"", origin, syntax->name, syntax->arguments));
    }
    return command;
  }

  // "drag Knob 10 0 0.5" gives the word Knob and the numbers 10, 0 and 0.5. Answers false for a
  // missing, malformed or surplus argument.
  bool TakeArguments(std::string_view line, std::string_view arguments, Command& command) const {
    while (const auto argument = TakeWord(arguments)) {
      // `arguments` has already lost the current name, so it is empty at the last one. That lets
      // "write Hello big world" take the whole text without quotes.
      const auto word = TakeWord(line, /*takeAll=*/arguments.empty());
      if (!word) return false;

      if (IsNumber(*argument)) {
        const auto number = ParseNumber<float>(*word);
        if (!number || !std::isfinite(*number)) return false;
        command.numbers.push_back(*number);
      } else if (argument->find('|') == argument->npos || IsOneOf(*word, *argument)) {
        // Replaced after the line is split, so a photo's path may contain blanks.
        command.words.push_back(ReplaceAll(*word, PhotoVariable, _photo));
      } else {
        return false;
      }
    }
    // Something is left only after a command without arguments, as in "back now".
    return line.empty();
  }

  // Only a reference, so the string must outlive the reader.
  const std::string& _photo;
};

}  // namespace

std::vector<Command> ReadScript(const Path& file, const std::string& photo) {
  Reader reader(photo);
  reader.Read(file);
  return std::move(reader.commands);
}

// Does not open `file`, which serves for the origins and for finding includes.
std::vector<Command> ParseScript(std::string_view text, const Path& file,
                                 const std::string& photo) {
  Reader reader(photo);
  reader.ReadText(text, file);
  return std::move(reader.commands);
}

}  // namespace drive
