#pragma once

#include "core/json_record.h"
#include "platform/cloud/attribute.h"

namespace QV::Storage {

/// A value of the cloud database as {"S": text}, {"N": text} or {"BOOL": "True"}; any other kind
/// as {}. For logs and digests: it is never read back.
struct AttributeValueConverter {
  static Json::Value Write(const cloud::AttributeValue& value);
};

}  // namespace QV::Storage

template <>
struct QV::Json::Converter<cloud::AttributeValue> : QV::Storage::AttributeValueConverter {};
