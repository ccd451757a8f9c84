// GoogleTest shows a text view as the UTF-16 text it holds.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/TextView.h"

namespace platform {

inline void PrintTo(const TTextView& text, std::ostream* out) {
  *out << (text.IsLatin1() ? "Latin-1 " : "UTF-16 ") << testing::PrintToString(text.ToUtf16());
}

}  // namespace platform
