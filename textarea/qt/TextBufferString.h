// The widget's QString as the text area's model reads it.
#pragma once

#include <QString>
#include <string_view>
#include <type_traits>

#include "textarea/core/TextRules.h"
#include "textarea/core/TextSource.h"

static_assert(std::is_same_v<qsizetype, textarea::TextIndex>,
              "Qt's positions and the model's are one type");

inline std::u16string_view viewOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.constData()),
          static_cast<std::size_t>(text.size())};
}

inline bool isLineBreak(QChar c) { return textarea::isLineBreak(c.unicode()); }

// A QString, read where it lies, for the layout.
class QStringSource final : public textarea::TextSource {
 public:
  explicit QStringSource(const QString& text) : text_(text) {}
  std::u16string_view text() const override { return viewOf(text_); }

 private:
  const QString& text_;
};
