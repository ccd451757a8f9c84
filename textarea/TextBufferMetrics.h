// Character advances of one font, looked up per character for the row layout.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <cstdint>
#include <memory>

// Advances are kept in 1/64 px, the unit Qt's font engines place glyphs in,
// so sums of them are exact and match the positions QPainter draws at. The
// font has kerning and optional shaping turned off for the same reason: each
// character then takes its own advance, whatever stands beside it.
class TextBufferMetrics {
 public:
  // Table entries below zero mark characters that need more than a look-up.
  static constexpr std::int32_t kLineBreak = -1;      // CR or LF
  static constexpr std::int32_t kHighSurrogate = -2;  // maybe the start of a pair
  static constexpr std::int32_t kUnmeasured = -3;     // not asked for yet

  explicit TextBufferMetrics(const QFont& font);

  // The font to draw with: the given one without kerning or optional shaping.
  const QFont& font() const { return font_; }
  int rowHeight() const { return rowHeight_; }
  int ascent() const { return ascent_; }

  // One entry per UTF-16 unit; Latin-1 is filled up front, the rest of the
  // Basic Multilingual Plane the first time `measure` meets it.
  const std::int32_t* table() const { return table_.get(); }

  // Advance of `code` (any code point except CR and LF), measured through
  // the font's fallbacks; fills the table entry for BMP characters.
  std::int32_t measure(char32_t code);

  // The character drawn in place of `unit` when it has no glyph of its own:
  // controls show as a space, lone surrogates as the replacement character.
  static QChar displayed(QChar unit) {
    const char16_t u = unit.unicode();
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return QChar(u' ');
    return unit.isSurrogate() ? QChar(QChar::ReplacementCharacter) : unit;
  }

 private:
  QFont font_;
  QFontMetricsF metrics_;
  int rowHeight_ = 0;
  int ascent_ = 0;
  std::unique_ptr<std::int32_t[]> table_;
  QHash<char32_t, std::int32_t> astral_;  // code points above the BMP
};
