#include "PastedPicture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "coder/CoderMIME.h"
#include "convert/Base64Text.h"

namespace convert {
namespace {

using platform::TTextView;

constexpr std::size_t npos = TTextView::npos;

// What may stand around a snippet's URI: a selector, other declarations and
// the like, never a text as long as a picture.
constexpr std::size_t kLongestFrame = 4096;

std::size_t Find(TTextView text, char16_t c, std::size_t from) {
  if (from >= text.size()) return npos;
  if (text.IsLatin1()) {
    if (c > 0xFF) return npos;
    const void* found = std::memchr(text.Bytes() + from, c, text.size() - from);
    return found == nullptr ? npos : static_cast<const std::uint8_t*>(found) - text.Bytes();
  }
  return text.Units().find(c, from);
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

bool StartsWithNoCase(TTextView text, std::string_view prefix, std::size_t at = 0) {
  if (text.size() < at + prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != static_cast<char16_t>(prefix[i])) return false;
  return true;
}

bool IsSpace(char16_t c) { return IsBlank(c) || c == u'\f'; }

// A short stretch of the text as ASCII, every other character as '?', for
// the frame's pattern.
std::string Ascii(TTextView text) {
  std::string ascii(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] < 0x80) ascii[i] = static_cast<char>(text[i]);
  return ascii;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsAsciiSpace);
}

std::string_view SkipSpaces(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  return text;
}

// A declaration "name: value", the value free of braces and semicolons.
bool IsDeclaration(std::string_view text) {
  text = SkipSpaces(text);
  std::size_t name = 0;
  while (name < text.size() &&
         (text[name] == '-' || std::isalpha(static_cast<unsigned char>(text[name]))))
    ++name;
  if (name == 0) return false;
  text = SkipSpaces(text.substr(name));
  return !text.empty() && text.front() == ':' &&
         text.find_first_of("{};") == std::string_view::npos;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

// What stands around the url(...) of a CSS snippet.
struct Frame {
  bool braced = false;    // a rule's brace on this side
  bool others = false;    // other declarations on this side
  bool declared = false;  // the url() is a background's value
};

// The text before "url(": an optional selector and "{", declarations each
// ended by ";", then "background:" or "background-image:" and the value's
// words before the url().
std::optional<Frame> FrameBefore(std::string_view text) {
  Frame frame;
  if (const std::size_t brace = text.find('{'); brace != std::string_view::npos) {
    const std::string_view selector = text.substr(0, brace);
    if (IsBlankText(selector) || selector.find_first_of("};") != std::string_view::npos)
      return std::nullopt;
    frame.braced = true;
    text.remove_prefix(brace + 1);
  }
  if (text.find_first_of("{}") != std::string_view::npos) return std::nullopt;
  for (std::size_t end = text.find(';'); end != std::string_view::npos; end = text.find(';')) {
    if (!IsDeclaration(text.substr(0, end))) return std::nullopt;
    frame.others = true;
    text.remove_prefix(end + 1);
  }
  text = SkipSpaces(text);
  if (text.empty()) return frame;
  std::size_t name = StartsWithWord(text, "background-image") ? 16
                     : StartsWithWord(text, "background")     ? 10
                                                              : 0;
  if (name == 0) return std::nullopt;
  text = SkipSpaces(text.substr(name));
  if (text.empty() || text.front() != ':' ||
      text.find_first_of("(){};\"'") != std::string_view::npos)
    return std::nullopt;
  frame.declared = true;
  return frame;
}

// The text after the url()'s ")": the value's other words, then other
// declarations after ";", an optional last ";" and the rule's "}".
std::optional<Frame> FrameAfter(std::string_view text) {
  Frame frame;
  if (const std::size_t brace = text.find('}'); brace != std::string_view::npos) {
    if (!IsBlankText(text.substr(brace + 1))) return std::nullopt;
    frame.braced = true;
    text = text.substr(0, brace);
  }
  if (text.find('{') != std::string_view::npos) return std::nullopt;
  std::size_t end = text.find(';');
  if (text.substr(0, end).find_first_of("()\"'") != std::string_view::npos) return std::nullopt;
  while (end != std::string_view::npos) {
    text.remove_prefix(end + 1);
    end = text.find(';');
    const std::string_view part = text.substr(0, end);
    if (end == std::string_view::npos && IsBlankText(part)) break;  // the last ";"
    if (!IsDeclaration(part)) return std::nullopt;
    frame.others = true;
  }
  return frame;
}

// The argument of the one url(...) in a CSS snippet: alone, as the value of
// a background or background-image declaration among others, or in one
// rule's braces.
std::optional<TTextView> UrlInCss(TTextView text) {
  const TTextView head_room = text.substr(0, kLongestFrame);
  std::size_t open = npos;
  for (std::size_t at = Find(head_room, u'(', 0); at != npos; at = Find(head_room, u'(', at + 1)) {
    if (at >= 3 && StartsWithNoCase(text, "url(", at - 3)) {
      open = at;
      break;
    }
  }
  if (open == npos) return std::nullopt;
  std::size_t start = open + 1;
  while (start < text.size() && IsSpace(text[start])) ++start;
  if (start >= text.size()) return std::nullopt;
  std::size_t end;
  std::size_t close;
  if (text[start] == u'"' || text[start] == u'\'') {
    end = Find(text, text[start], start + 1);
    if (end == npos) return std::nullopt;
    ++start;
    close = end + 1;
    while (close < text.size() && IsSpace(text[close])) ++close;
    if (close >= text.size() || text[close] != u')') return std::nullopt;
  } else {
    close = Find(text, u')', start);
    if (close == npos) return std::nullopt;
    end = close;
    while (end > start && IsSpace(text[end - 1])) --end;
  }
  if (text.size() - close > kLongestFrame) return std::nullopt;

  const std::optional<Frame> head = FrameBefore(Ascii(text.substr(0, open - 3)));
  const std::optional<Frame> tail = FrameAfter(Ascii(text.substr(close + 1)));
  if (!head || !tail) return std::nullopt;
  // Braces on both sides or on neither; inside a rule or among other
  // declarations the URI is a background's.
  if (head->braced != tail->braced) return std::nullopt;
  if ((head->braced || head->others || tail->others) && !head->declared) return std::nullopt;
  return text.substr(start, end - start);
}

// The src attribute's value of an <img> tag that is the whole text.
std::optional<TTextView> SourceOfImage(TTextView text) {
  if (!StartsWithNoCase(text, "<img") || text.size() < 5 || !IsSpace(text[4])) return std::nullopt;
  std::size_t at = 4;
  std::optional<TTextView> source;
  for (;;) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size()) return std::nullopt;
    if (text[at] == u'>' || (text[at] == u'/' && at + 1 < text.size() && text[at + 1] == u'>')) {
      const std::size_t end = at + (text[at] == u'>' ? 1 : 2);
      return end == text.size() ? source : std::nullopt;
    }
    const std::size_t name = at;
    while (at < text.size() && !IsSpace(text[at]) && text[at] != u'=' && text[at] != u'>' &&
           text[at] != u'/')
      ++at;
    if (at == name) return std::nullopt;
    const bool is_source = at - name == 3 && StartsWithNoCase(text, "src", name);
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size() || text[at] != u'=') continue;  // an attribute without a value
    ++at;
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size()) return std::nullopt;
    std::size_t value = at;
    std::size_t end;
    if (text[at] == u'"' || text[at] == u'\'') {
      end = Find(text, text[at], at + 1);
      if (end == npos) return std::nullopt;
      ++value;
      at = end + 1;
    } else {
      while (at < text.size() && !IsSpace(text[at]) && text[at] != u'>') ++at;
      end = at;
    }
    if (is_source) source = text.substr(value, end - value);
  }
}

void Decode(TTextView text, platform::TMemoryStream& out) {
  coder::TDecoderMIME::Class().DecodeStream(text, &out);
}

// Base64 broken into lines or holding blanks is decoded without them; any
// other text as it is.
void DecodeBase64(TTextView text, const TBase64Scan& scan, platform::TMemoryStream& out) {
  if (scan.AlphabetAndFill && scan.Blanks > 0) {
    const std::string kept = WithoutBlanks(text);
    Decode(TTextView::Latin1(kept), out);
  } else {
    Decode(text, out);
  }
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A URL's characters as a browser reads them: "%" and two hexadecimal
// digits as that byte, any other character in UTF-8.
std::string PercentDecoded(TTextView text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2]));
      i += 2;
      continue;
    }
    char32_t code = c;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      code = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      code = 0xFFFD;  // a lone surrogate
    }
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      bytes += static_cast<char>(0xC0 | code >> 6);
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes += static_cast<char>(0xE0 | code >> 12);
      bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | code >> 18);
      bytes += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return bytes;
}

// A Data URI's header, between "data:" and the comma, ends in ";base64"
// (any case, blanks allowed around the name) when its payload is Base64.
bool IsBase64Header(TTextView header) {
  std::size_t end = header.size();
  while (end > 0 && IsSpace(header[end - 1])) --end;
  if (end < 6 || !StartsWithNoCase(header, "base64", end - 6)) return false;
  end -= 6;
  while (end > 0 && header[end - 1] == u' ') --end;
  return end > 0 && header[end - 1] == u';';
}

// Writes a Data URI's bytes; false when `uri` is none.
bool DecodeDataUri(TTextView uri, platform::TMemoryStream& out) {
  if (!StartsWithNoCase(uri, "data:")) return false;
  const std::size_t comma = Find(uri, u',', 5);
  if (comma == npos) return false;
  const TTextView payload = uri.substr(comma + 1);
  if (!IsBase64Header(uri.substr(5, comma - 5))) {
    const std::string bytes = PercentDecoded(payload);
    out.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return true;
  }
  const TBase64Scan scan = ScanBase64(payload);
  if (!scan.AlphabetAndFill && Find(payload, u'%', 0) != npos) {
    // A browser reads the escapes first.
    const std::string text = PercentDecoded(payload);
    const TTextView unescaped = TTextView::Latin1(text);
    DecodeBase64(unescaped, ScanBase64(unescaped), out);
  } else {
    DecodeBase64(payload, scan, out);
  }
  return true;
}

}  // namespace

void DecodePasted(TTextView Text, platform::TMemoryStream& Out) {
  if (DecodeDataUri(Text, Out)) return;
  if (const auto source = SourceOfImage(Text); source && DecodeDataUri(*source, Out)) return;
  if (const auto url = UrlInCss(Text); url && DecodeDataUri(*url, Out)) return;
  DecodeBase64(Text, ScanBase64(Text), Out);
}

}  // namespace convert
