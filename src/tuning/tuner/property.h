// Tunables by name, and their values as the texts that the tunables file deals in.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/cloud/attribute.h"

namespace Tuner {

/// A member of Tuner::Data.
using Property =
    std::variant<bool*, int*, std::int64_t*, float*, std::string*, std::optional<std::string>*>;

std::optional<Property> FindProperty(std::string_view name);
bool HoldsInteger(Property prop);

/// Nothing for a text that is not set.
std::optional<std::string> PropertyText(Property prop);

/// Converts to the property's type; "true", "false" and the empty text count as numbers.
/// Throws BadNumber, and the property is then unchanged.
void WriteValueToProperty(std::string_view value, Property prop);

/// The same for the property `name`, whose new value also goes into `awsAttributes`.
void WriteValueToPropAndUpdateAttribs(std::string_view value, const std::string& name,
                                      Property prop, cloud::Item& awsAttributes);

struct BadNumber : std::runtime_error {
  explicit BadNumber(std::string_view text);
};

/// A finite number, perhaps with blanks around it and a plus sign.
std::optional<double> TryReadNumber(std::string_view text);
/// These throw BadNumber.
double ReadNumber(std::string_view text);
std::int64_t ReadInteger(std::string_view text);

}  // namespace Tuner
