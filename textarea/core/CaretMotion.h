// Where the keys that move the caret take it, over the laid-out rows.
#pragma once

#include <cstdint>
#include <string_view>

#include "textarea/core/TextBufferLayout.h"
#include "textarea/core/TextRules.h"

namespace textarea {

// Where a caret stands: a position, and where the text wraps there, whether
// it shows at the end of the upper row (trailing) or the start of the lower.
struct Caret {
  TextIndex position = 0;
  bool trailing = false;
};

enum class Motion {
  NextChar,
  PreviousChar,
  NextWord,
  PreviousWord,
  StartOfLine,  // of the visual row
  EndOfLine,
  StartOfDocument,
  EndOfDocument,
  NextLine,
  PreviousLine,
  NextPage,
  PreviousPage,
};

// The caret and the other end of its selection (the same place when
// nothing is selected).
struct Selection {
  TextIndex cursor = 0;
  TextIndex anchor = 0;
  bool trailing = false;
};

// The caret place in `row` nearest to `x`.
Caret caretInRow(const TextBufferLayout& layout, TextIndex row, std::int64_t x);

// The row under a point `y` pixels below the top of the rows on screen, the
// first of which is `topRow`, each `rowHeight` high: rounded down for points
// above the text too, then kept to the layout's rows.
TextIndex rowAtY(const TextBufferLayout& layout, TextIndex topRow, int rowHeight, int y);

// Where `motion` takes the caret of `selection`, extending it when
// `select`; Left and Right without `select` go to that end of a selection.
// A page is `pageRows` rows. Up, Down and the page keys keep the x in
// `goalX` (-1 when unset, then taken from the caret); other motions unset it.
Caret moveCaret(const TextBufferLayout& layout, TextView text, Selection selection, Motion motion,
                bool select, TextIndex pageRows, std::int64_t* goalX);

}  // namespace textarea
