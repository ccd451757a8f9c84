#include "textarea/TextBufferMetrics.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kUnits = 0x10000;

QFont layoutFont(QFont font) {
  font.setKerning(false);
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}

std::int32_t toUnits(qreal advance) { return static_cast<std::int32_t>(std::lround(advance * 64)); }

}  // namespace

TextBufferMetrics::TextBufferMetrics(const QFont& font)
    : font_(layoutFont(font)), metrics_(font_), table_(new std::int32_t[kUnits]) {
  const QFontMetrics fm(font_);
  rowHeight_ = fm.lineSpacing();
  ascent_ = fm.ascent();

  std::fill(table_.get(), table_.get() + kUnits, kUnmeasured);
  for (char32_t u = 0xD800; u < 0xDC00; ++u) table_[u] = kHighSurrogate;
  for (char32_t u = 0; u < 0x100; ++u) measure(u);
  table_[u'\r'] = kLineBreak;
  table_[u'\n'] = kLineBreak;
}

std::int32_t TextBufferMetrics::measure(char32_t code) {
  if (code >= kUnits) {
    const auto it = astral_.constFind(code);
    if (it != astral_.constEnd()) return *it;
    const std::int32_t advance = toUnits(metrics_.horizontalAdvance(QString::fromUcs4(&code, 1)));
    astral_.insert(code, advance);
    return advance;
  }
  const QChar shown = displayed(QChar(static_cast<char16_t>(code)));
  const std::int32_t advance = toUnits(metrics_.horizontalAdvance(shown));
  // High surrogates keep their marker: whether one is half of a pair depends
  // on the unit after it.
  if (!QChar::isHighSurrogate(code)) table_[code] = advance;
  return advance;
}
