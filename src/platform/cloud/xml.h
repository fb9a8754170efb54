// The little XML that object storage and push speak: elements that hold text or other elements,
// and never one of their own name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cloud::xml {

/// `<name>text</name>`, with the text escaped.
std::string TextElement(std::string_view name, std::string_view text);

/// The contents, as written, of each element of this name at any depth. They point into `xml`.
std::vector<std::string_view> FindAll(std::string_view xml, std::string_view name);

/// The unescaped text of the first element of this name.
std::optional<std::string> FindText(std::string_view xml, std::string_view name);

}  // namespace cloud::xml
