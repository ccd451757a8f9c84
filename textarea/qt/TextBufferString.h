// Qt's strings and the text area's model: a QString read in place as UTF-16,
// and the model's text, in either of its forms, copied into a QString.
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

// A text in either of the model's forms.
inline QString toQString(textarea::TextView text) {
  if (text.IsLatin1()) {
    return QString::fromLatin1(reinterpret_cast<const char*>(text.Bytes()),
                               static_cast<qsizetype>(text.size()));
  }
  return QString::fromUtf16(text.Units().data(), static_cast<qsizetype>(text.size()));
}

inline bool isLineBreak(QChar c) { return textarea::isLineBreak(c.unicode()); }
