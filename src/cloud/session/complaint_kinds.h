/*
 * Names what can be reported and why; a new enumerator must also go into the describing line below
 * its enum.
 */
#pragma once

#include "core/describe.h"

namespace QV {

/// What is reported.
enum class VelvaneComplaintElement { Image, Tag, Text, Username, BlockUser };
BOOST_DESCRIBE_ENUM(VelvaneComplaintElement, Image, Tag, Text, Username, BlockUser)

/// Why.
enum class VelvaneComplaintCategory { Offensive, Spam, Copyright, Other };
BOOST_DESCRIBE_ENUM(VelvaneComplaintCategory, Offensive, Spam, Copyright, Other)

}  // namespace QV
