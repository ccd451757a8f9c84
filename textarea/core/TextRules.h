// How the text area reads its text, as UTF-16 code units: line breaks, surrogate pairs,
// spaces, and where the caret may stand, words and lines start and end.
#pragma once

#include <utility>

#include "platform/TextView.h"

namespace textarea {

// Positions and lengths in UTF-16 units: 64 bits on every system (long is
// 32 on Windows), of the width Qt's qsizetype has.
using TextIndex = long long;
using TextRange = std::pair<TextIndex, TextIndex>;
// The text as it is kept: one byte per character, or UTF-16.
using TextView = platform::TTextView;

// CR and LF: each ends a line, alone or as a CR LF pair.
inline bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
inline bool isHighSurrogate(char16_t c) { return (c & 0xFC00) == 0xD800; }
inline bool isLowSurrogate(char16_t c) { return (c & 0xFC00) == 0xDC00; }
inline char32_t codePoint(char16_t high, char16_t low) {
  return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

// White space as Unicode has it (its separators, tab to CR, NEL), the
// characters that end words.
bool isSpace(char16_t c);

// The character drawn in place of `unit` when it has no glyph of its own:
// controls show as a space, lone surrogates as the replacement character.
char16_t shownAs(char16_t unit);

// The caret's next and previous places: a CR LF and a surrogate pair are
// each stepped over whole.
TextIndex nextPosition(TextView text, TextIndex position);
TextIndex previousPosition(TextView text, TextIndex position);
// `position` clamped to the text and moved off the middle of a CR LF or a
// surrogate pair.
TextIndex snap(TextView text, TextIndex position);

// Ctrl+Right and Ctrl+Left: past the rest of a word and the spaces after
// it, and back over spaces to the start of a word.
TextIndex nextWord(TextView text, TextIndex position);
TextIndex previousWord(TextView text, TextIndex position);
// The characters other than spaces on both sides of `position`, as a double
// click selects them.
TextRange runAt(TextView text, TextIndex position);

// The line between line breaks that holds `position`, without its break.
TextRange lineAt(TextView text, TextIndex position);
// The line around `offset`, a character of the text, with the break that
// ends it, looked for within `reach` characters either side.
TextRange paragraphAt(TextView text, TextIndex offset, TextIndex reach);

// Where a position `at` goes when `removed` characters at `position` are
// replaced with `inserted` ones: positions after the change move with it,
// those inside it go to its start.
inline TextIndex followEdit(TextIndex at, TextIndex position, TextIndex removed,
                            TextIndex inserted) {
  if (at >= position + removed) return at + inserted - removed;
  return at < position ? at : position;
}

}  // namespace textarea
