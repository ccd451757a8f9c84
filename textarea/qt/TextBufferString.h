// Qt's strings and the text area's model, both UTF-16: one read in place of
// the other, and the model's text copied into a QString.
#pragma once

#include <QString>
#include <string_view>
#include <type_traits>

#include "textarea/core/TextRules.h"

static_assert(std::is_same_v<qsizetype, textarea::TextIndex>,
              "Qt's positions and the model's are one type");

inline std::u16string_view viewOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.constData()),
          static_cast<std::size_t>(text.size())};
}

inline QString toQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline bool isLineBreak(QChar c) { return textarea::isLineBreak(c.unicode()); }
