#include "PictureText.h"

#include <algorithm>
#include <array>

#include "convert/Base64Text.h"
#include "convert/MediaType.h"
#include "convert/PictureBytes.h"
#include "platform/Strings.h"

namespace convert {

namespace {

// Where `Part`, a view into `Whole`, starts in it.
std::size_t OffsetIn(platform::TTextView Whole, platform::TTextView Part) {
  if (Whole.IsLatin1()) return static_cast<std::size_t>(Part.Bytes() - Whole.Bytes());
  return static_cast<std::size_t>(Part.Units().data() - Whole.Units().data());
}

}  // namespace

TBase64Scan TPictureText::Scan(platform::TTextView AreaText) {
  return ScanBase64(platform::Trim(AreaText));
}

bool TPictureText::Holds(platform::TTextView AreaText, const TBase64Scan& TrimmedScan) {
  return IsBase64(platform::Trim(AreaText), TrimmedScan);
}

std::optional<TPictureText> TPictureText::Of(platform::TTextView AreaText,
                                             std::string_view FileName) {
  return Of(AreaText, Scan(AreaText), FileName);
}

std::optional<TPictureText> TPictureText::Of(platform::TTextView AreaText,
                                             const TBase64Scan& TrimmedScan,
                                             std::string_view FileName) {
  const platform::TTextView trimmed = platform::Trim(AreaText);
  if (!IsBase64(trimmed, TrimmedScan)) return std::nullopt;
  TPictureText text;
  text.FTrimmed = trimmed;
  text.FTrimmedStart = OffsetIn(AreaText, trimmed);
  if (TrimmedScan.Blanks != 0) text.FWithoutBlanks = WithoutBlanks(trimmed);
  const TBytesOfBase64 bytes(text.Base64());
  TPictureReader picture(bytes);
  const auto head = picture.At(0, std::min<std::uint64_t>(bytes.Size(), kSniffedBytes));
  text.FMediaType = SniffMediaType(head);
  if (text.FMediaType.empty()) text.FMediaType = MediaTypeOfFileName(FileName);
  if (text.FMediaType.empty()) text.FMediaType = kUnknownMediaType;
  text.FSize = PixelSize(picture, text.FMediaType);
  return text;
}

std::string TPictureText::Prefix(TCopyForm Form) const {
  const std::string uri = "data:" + std::string(FMediaType) + ";base64,";
  switch (Form) {
    case TCopyForm::DataUri:
      return uri;
    case TCopyForm::CssBackground:
      return "background-image: url(\"" + uri;
    case TCopyForm::HtmlImage:
      if (!FSize) return "<img src=\"" + uri;
      return "<img width=\"" + std::to_string(FSize->Width) + "\" height=\"" +
             std::to_string(FSize->Height) + "\" src=\"" + uri;
  }
  return uri;
}

std::string_view TPictureText::Suffix(TCopyForm Form) {
  switch (Form) {
    case TCopyForm::DataUri:
      return "";
    case TCopyForm::CssBackground:
      return "\");";
    case TCopyForm::HtmlImage:
      return "\" />";
  }
  return "";
}

std::size_t TPictureText::Length(TCopyForm Form) const {
  return Prefix(Form).size() + Base64().size() + Suffix(Form).size();
}

void TPictureText::Write(TCopyForm Form, char16_t* Out) const {
  const std::string prefix = Prefix(Form);
  Out = std::copy(prefix.begin(), prefix.end(), Out);
  Base64().CopyUtf16(Out);
  Out += Base64().size();
  const std::string_view suffix = Suffix(Form);
  std::copy(suffix.begin(), suffix.end(), Out);
}

std::u16string TPictureText::Text(TCopyForm Form) const {
  std::u16string text(Length(Form), u'\0');
  Write(Form, text.data());
  return text;
}

}  // namespace convert
