/*
 * Writes the first kind that the value holds, in the order text, number, flag; a number stays
 * text, so none of its digits are lost.
 */
#include "core/attribute_value_converter.h"

namespace QV::Storage {

Json::Value AttributeValueConverter::Write(const cloud::AttributeValue& value) {
  const auto tagged = [](const char* tag, std::string text) {
    return Json::Value(Json::Object{{tag, Json::Value(std::move(text))}});
  };
  if (value.S()) return tagged("S", *value.S());
  if (value.N()) return tagged("N", *value.N());
  if (value.Bool()) return tagged("BOOL", *value.Bool() ? "True" : "False");
  return Json::Value(Json::Object{});
}

}  // namespace QV::Storage
