#include "textarea/core/TextRules.h"

#include <algorithm>

namespace textarea {
namespace {

TextIndex size(TextView text) { return static_cast<TextIndex>(text.size()); }

// A CR LF or a surrogate pair: two units the caret never stands between.
bool isPair(char16_t first, char16_t second) {
  return (first == u'\r' && second == u'\n') || (isHighSurrogate(first) && isLowSurrogate(second));
}

}  // namespace

bool isSpace(char16_t c) {
  if (c < 0x80) return c == u' ' || (c >= u'\t' && c <= u'\r');
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

char16_t shownAs(char16_t unit) {
  if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) return u' ';
  return (unit & 0xF800) == 0xD800 ? u'\uFFFD' : unit;
}

TextIndex nextPosition(TextView text, TextIndex position) {
  if (position >= size(text)) return size(text);
  if (position + 1 < size(text) && isPair(text[position], text[position + 1])) return position + 2;
  return position + 1;
}

TextIndex previousPosition(TextView text, TextIndex position) {
  if (position <= 0) return 0;
  if (position >= 2 && isPair(text[position - 2], text[position - 1])) return position - 2;
  return position - 1;
}

TextIndex snap(TextView text, TextIndex position) {
  position = std::clamp<TextIndex>(position, 0, size(text));
  if (position > 0 && position < size(text) && isPair(text[position - 1], text[position])) {
    return position - 1;
  }
  return position;
}

TextIndex nextWord(TextView text, TextIndex position) {
  while (position < size(text) && !isSpace(text[position])) ++position;
  while (position < size(text) && isSpace(text[position])) ++position;
  return position;
}

TextIndex previousWord(TextView text, TextIndex position) {
  while (position > 0 && isSpace(text[position - 1])) --position;
  while (position > 0 && !isSpace(text[position - 1])) --position;
  return position;
}

TextRange runAt(TextView text, TextIndex position) {
  TextIndex start = position;
  while (start > 0 && !isSpace(text[start - 1])) --start;
  TextIndex end = position;
  while (end < size(text) && !isSpace(text[end])) ++end;
  return {start, end};
}

TextRange lineAt(TextView text, TextIndex position) {
  TextIndex start = position;
  while (start > 0 && !isLineBreak(text[start - 1])) --start;
  TextIndex end = position;
  while (end < size(text) && !isLineBreak(text[end])) ++end;
  return {start, end};
}

TextRange paragraphAt(TextView text, TextIndex offset, TextIndex reach) {
  // The LF of a CR LF belongs with its CR.
  if (offset > 0 && text[offset] == u'\n' && text[offset - 1] == u'\r') --offset;
  const TextIndex first = std::max<TextIndex>(0, offset - reach);
  const TextIndex last = std::min(size(text), offset + reach);
  TextIndex start = offset;
  while (start > first && !isLineBreak(text[start - 1])) --start;
  TextIndex end = offset;
  while (end < last && !isLineBreak(text[end])) ++end;
  if (end < last)
    end += (text[end] == u'\r' && end + 1 < size(text) && text[end + 1] == u'\n') ? 2 : 1;
  return {start, end};
}

}  // namespace textarea
