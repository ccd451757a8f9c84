#include "textarea/qt/TextBufferMetrics.h"

#include <QFontMetrics>
#include <QString>
#include <cmath>

namespace {

QFont layoutFont(QFont font) {
  font.setKerning(false);
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}

std::int32_t toUnits(qreal advance) { return static_cast<std::int32_t>(std::lround(advance * 64)); }

}  // namespace

TextBufferMetrics::TextBufferMetrics(const QFont& font)
    : font_(layoutFont(font)), fontAdvances_(font_), advances_(fontAdvances_) {
  const QFontMetrics fm(font_);
  rowHeight_ = fm.lineSpacing();
  ascent_ = fm.ascent();
}

std::int32_t TextBufferMetrics::QtAdvances::advance(char32_t code) {
  if (code >= 0x10000) return toUnits(metrics_.horizontalAdvance(QString::fromUcs4(&code, 1)));
  return toUnits(metrics_.horizontalAdvance(QChar(static_cast<char16_t>(code))));
}
