#include "textarea/core/TextRules.h"

#include <algorithm>
#include <cstddef>

#include "platform/UnitRange.h"

namespace textarea {
namespace {

TextIndex size(TextView text) { return static_cast<TextIndex>(text.size()); }

// A CR LF or a surrogate pair: two units the caret never stands between.
bool isPair(char16_t first, char16_t second) {
  return (first == u'\r' && second == u'\n') || (isHighSurrogate(first) && isLowSurrogate(second));
}

using platform::InRange;

// The units a long run ends at, each class with its test (1 for a member, 0
// for any other unit, in the text's own unit) and a cheaper one that every
// member passes and what most text is made of fails.
struct Spaces {
  // White space as Unicode has it; a byte can be only one of the first four.
  template <class Unit>
  static constexpr Unit is(Unit c) {
    auto flag =
        InRange(c, u'\t', 5) + InRange(c, u' ', 1) + InRange(c, 0x85, 1) + InRange(c, 0xA0, 1);
    if constexpr (sizeof(Unit) > 1) {
      flag += InRange(c, 0x1680, 1) + InRange(c, 0x2000, 11) + InRange(c, 0x2028, 2) +
              InRange(c, 0x202F, 1) + InRange(c, 0x205F, 1) + InRange(c, 0x3000, 1);
    }
    return static_cast<Unit>(flag);
  }
  // Below "!", or from NEL to the ideographic space: Base64 and most CJK
  // text have none of these.
  template <class Unit>
  static constexpr Unit maybe(Unit c) {
    constexpr unsigned kLast = sizeof(Unit) > 1 ? 0x3000 : 0xFF;
    return static_cast<Unit>(InRange(c, 0, u'!') + InRange(c, 0x85, kLast - 0x85 + 1));
  }
};

struct LineBreaks {
  template <class Unit>
  static constexpr Unit is(Unit c) {
    return static_cast<Unit>(InRange(c, u'\n', 1) + InRange(c, u'\r', 1));
  }
  template <class Unit>
  static constexpr Unit maybe(Unit c) {
    return is(c);
  }
};

// A picture's Base64 text is one line and one word of tens of millions of
// characters: it is looked through a block at a time, in vector registers,
// and only the block that holds the run's end unit by unit.
constexpr std::size_t kBlock = 64;

template <class Unit, class Test>
bool any(const Unit* units, Test test) {
  Unit found = 0;
  for (std::size_t i = 0; i < kBlock; ++i) found |= test(units[i]);
  return found != 0;
}

template <class Class, class Unit>
bool holds(const Unit* units) {
  return any(units, Class::template maybe<Unit>) && any(units, Class::template is<Unit>);
}

// The first member of `Class` in [from, last), or `last` when none.
template <class Class, class Unit>
std::size_t firstIn(const Unit* units, std::size_t from, std::size_t last) {
  while (from + kBlock <= last && !holds<Class>(units + from)) from += kBlock;
  while (from < last && !Class::is(units[from])) ++from;
  return from;
}

// Just past the last member of `Class` in [first, to), or `first` when none.
template <class Class, class Unit>
std::size_t pastLastIn(const Unit* units, std::size_t first, std::size_t to) {
  while (to >= first + kBlock && !holds<Class>(units + to - kBlock)) to -= kBlock;
  while (to > first && !Class::is(units[to - 1])) --to;
  return to;
}

template <class Class>
TextIndex firstOf(TextView text, TextIndex from, TextIndex last) {
  const auto find = [&](const auto* units) {
    return static_cast<TextIndex>(
        firstIn<Class>(units, static_cast<std::size_t>(from), static_cast<std::size_t>(last)));
  };
  return text.IsLatin1() ? find(text.Bytes()) : find(text.Units().data());
}

template <class Class>
TextIndex pastLastOf(TextView text, TextIndex first, TextIndex to) {
  const auto find = [&](const auto* units) {
    return static_cast<TextIndex>(
        pastLastIn<Class>(units, static_cast<std::size_t>(first), static_cast<std::size_t>(to)));
  };
  return text.IsLatin1() ? find(text.Bytes()) : find(text.Units().data());
}

}  // namespace

bool isSpace(char16_t c) { return Spaces::is(c) != 0; }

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
  position = firstOf<Spaces>(text, position, size(text));
  while (position < size(text) && isSpace(text[position])) ++position;
  return position;
}

TextIndex previousWord(TextView text, TextIndex position) {
  while (position > 0 && isSpace(text[position - 1])) --position;
  return pastLastOf<Spaces>(text, 0, position);
}

TextRange runAt(TextView text, TextIndex position) {
  return {pastLastOf<Spaces>(text, 0, position), firstOf<Spaces>(text, position, size(text))};
}

TextRange lineAt(TextView text, TextIndex position) {
  return {pastLastOf<LineBreaks>(text, 0, position),
          firstOf<LineBreaks>(text, position, size(text))};
}

TextRange paragraphAt(TextView text, TextIndex offset, TextIndex reach) {
  // The LF of a CR LF belongs with its CR.
  if (offset > 0 && text[offset] == u'\n' && text[offset - 1] == u'\r') --offset;
  const TextIndex first = std::max<TextIndex>(0, offset - reach);
  const TextIndex last = std::min(size(text), offset + reach);
  const TextIndex start = pastLastOf<LineBreaks>(text, first, offset);
  TextIndex end = firstOf<LineBreaks>(text, offset, last);
  if (end < last)
    end += (text[end] == u'\r' && end + 1 < size(text) && text[end + 1] == u'\n') ? 2 : 1;
  return {start, end};
}

}  // namespace textarea
