// The text area's Base64 as what a page or a style sheet takes: a Data URI,
// a CSS background declaration, or an HTML <img> tag with the picture's
// size, each with the picture's media type told from its bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "convert/Base64Text.h"
#include "convert/PixelSize.h"
#include "platform/TextView.h"

namespace convert {

enum class TCopyForm { DataUri, CssBackground, HtmlImage };

class TPictureText {
 public:
  // The area's whole text, trimmed as the decoding trims it and without its
  // inner blanks, when that is Base64; `FileName` is the file it was made
  // from, if any, whose extension names the type that the bytes do not.
  static std::optional<TPictureText> Of(platform::TTextView AreaText, std::string_view FileName);

  // What Of reads of the whole text: its trimmed part scanned for Base64. A
  // caller that asks again of the same text passes it back rather than have
  // a big picture's text read once more.
  static TBase64Scan Scan(platform::TTextView AreaText);
  static std::optional<TPictureText> Of(platform::TTextView AreaText,
                                        const TBase64Scan& TrimmedScan, std::string_view FileName);
  // Whether Of gives a text: what enables the copy entries.
  static bool Holds(platform::TTextView AreaText, const TBase64Scan& TrimmedScan);

  std::string_view MediaType() const { return FMediaType; }
  std::optional<TPixelSize> Size() const { return FSize; }

  // The form's length in UTF-16 code units, and the form written into `Out`,
  // which has room for that many.
  std::size_t Length(TCopyForm Form) const;
  void Write(TCopyForm Form, char16_t* Out) const;
  std::u16string Text(TCopyForm Form) const;

  // A form's pieces, for a copy that reads the text only when pasted: the
  // text before the Base64, the Base64, and the text after it.
  std::string Prefix(TCopyForm Form) const;
  static std::string_view Suffix(TCopyForm Form);
  // The trimmed text, blanks left out: FTrimmed itself where it held none.
  platform::TTextView Base64() const {
    return FWithoutBlanks.empty() ? FTrimmed : platform::TTextView::Latin1(FWithoutBlanks);
  }
  // Where Base64() starts in the area's text, while it is the area's own
  // characters as they stand; none when blanks were left out.
  std::optional<std::size_t> Base64Start() const {
    if (!FWithoutBlanks.empty()) return std::nullopt;
    return FTrimmedStart;
  }

 private:
  TPictureText() = default;

  // A view into the area's text, from FTrimmedStart on.
  platform::TTextView FTrimmed;
  std::size_t FTrimmedStart = 0;
  std::string FWithoutBlanks;
  std::string_view FMediaType;
  std::optional<TPixelSize> FSize;
};

}  // namespace convert
