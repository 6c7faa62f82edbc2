// Text comparison without regard to case (ASCII folding), the one helper used everywhere.
#pragma once

#include "win/Text.h"

namespace com {
using win::CompareText;
using win::EndsWithText;
using win::LowerAscii;
using win::SameText;
using win::StartsWithText;
using win::TextLess;
using win::UpperAscii;
}  // namespace com
