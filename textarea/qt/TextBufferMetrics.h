// One font as the text area lays out and draws it.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <cstdint>

#include "textarea/core/AdvanceTable.h"
#include "textarea/core/FontAdvances.h"

// Advances are kept in 1/64 px, the unit Qt's font engines place glyphs in,
// so sums of them are exact and match the positions QPainter draws at. The
// font has kerning and optional shaping turned off for the same reason: each
// character then takes its own advance, whatever stands beside it.
class TextBufferMetrics {
 public:
  explicit TextBufferMetrics(const QFont& font);

  // The font to draw with: the given one without kerning or optional shaping.
  const QFont& font() const { return font_; }
  int rowHeight() const { return rowHeight_; }
  int ascent() const { return ascent_; }
  textarea::AdvanceTable& advances() { return advances_; }
  const textarea::AdvanceTable& advances() const { return advances_; }

 private:
  // The layout's question to the font, answered by Qt's font metrics.
  class QtAdvances final : public textarea::FontAdvances {
   public:
    explicit QtAdvances(const QFont& font) : metrics_(font) {}
    std::int32_t advance(char32_t code) override;

   private:
    QFontMetricsF metrics_;
  };

  QFont font_;
  QtAdvances fontAdvances_;
  textarea::AdvanceTable advances_;
  int rowHeight_ = 0;
  int ascent_ = 0;
};
