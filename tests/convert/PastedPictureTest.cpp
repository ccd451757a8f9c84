// What users paste decodes to the bytes it carries: Data URIs in every case
// and with parameters, the CSS and HTML snippets that hold them (the tips
// page's own lines among them), and Base64 broken into lines. Each case's
// bytes are written out, or come from the plain rules, never from the coders.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "convert/PastedPicture.h"
#include "convert/PictureText.h"
#include "platform/Strings.h"
#include "tests/support/Base64Rules.h"

namespace {

using platform::TTextView;

// Every byte value, and more than one line's worth at any width.
rules::Bytes Picture() {
  rules::Bytes bytes;
  for (int i = 0; i < 301; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 151 + 7));
  return bytes;
}

std::u16string U16(const std::string& text) { return {text.begin(), text.end()}; }

const std::string kBase64 = rules::Encode(Picture());
const rules::Bytes kPicture = Picture();

std::string Wrapped(const std::string& text, std::size_t width, const std::string& line_break) {
  std::string wrapped;
  for (std::size_t i = 0; i < text.size(); i += width)
    wrapped += text.substr(i, width) + line_break;
  return wrapped;
}

rules::Bytes Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The text decoded as the lenient decoder reads any text.
rules::Bytes Lenient(const std::string& text) { return rules::Decode(Bytes(text)); }

// The tips page's example payload: cut short with dots, decoded leniently.
const std::string kTipsPayload = "/9j/4QMZRXhpZgAASUkqAAgAAAAL....";

struct Case {
  const char* name;
  std::u16string text;
  rules::Bytes bytes;
};

std::vector<Case> Cases() {
  const std::u16string b64 = U16(kBase64);
  return {
      {"Base64 as the program writes it", b64 + u"\r\n", kPicture},
      {"Base64 wrapped at 64 with LF", U16(Wrapped(kBase64, 64, "\n")), kPicture},
      {"Base64 wrapped at 76 with CR LF", U16(Wrapped(kBase64, 76, "\r\n")), kPicture},
      {"Base64 with blanks and tabs", U16(kBase64.substr(0, 40) + " \t " + kBase64.substr(40)),
       kPicture},
      {"a Data URI", u"data:image/png;base64," + b64, kPicture},
      {"an upper-case Data URI", u"DATA:IMAGE/PNG;BASE64," + b64, kPicture},
      {"a Data URI with a charset", u"data:image/svg+xml;charset=utf-8;base64," + b64, kPicture},
      {"a Data URI with a name", u"data:image/png;name=logo.png;base64," + b64, kPicture},
      {"a Data URI without a type", u"data:;base64," + b64, kPicture},
      {"a Data URI wrapped at 76 with CR LF",
       U16(Wrapped("data:image/png;base64," + kBase64, 76, "\r\n")), kPicture},
      {"a Data URI with escapes in its Base64",
       u"data:image/png;base64," + U16(kBase64.substr(0, 8)) + u"%2B%2f" + U16(kBase64.substr(8)),
       Lenient(kBase64.substr(0, 8) + "+/" + kBase64.substr(8))},
      {"a percent-encoded SVG",
       u"data:image/svg+xml,%3Csvg%20xmlns='http://www.w3.org/2000/svg'%20width='4'%20height='3'%3E"
       u"%3C/svg%3E",
       Bytes("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='3'></svg>")},
      {"an SVG with a charset, in plain text and UTF-8 escapes",
       u"data:image/svg+xml;charset=utf-8,<svg>%E4%B8%AD\u6587</svg>",
       Bytes("<svg>\xE4\xB8\xAD\xE6\x96\x87</svg>")},
      {"text with escapes and no type", u"data:,Hello%2C%20World%21%zz", Bytes("Hello, World!%zz")},
      {"CSS url() unquoted", u"url(data:image/png;base64," + b64 + u")", kPicture},
      {"CSS url() in single quotes with blanks", u"url( 'data:image/png;base64," + b64 + u"' )",
       kPicture},
      {"a background-image declaration",
       u"background-image: url(\"data:image/png;base64," + b64 + u"\");", kPicture},
      {"a background shorthand",
       u"background: #fff url(\"data:image/png;base64," + b64 + u"\") no-repeat center !important",
       kPicture},
      {"a rule with other declarations",
       u".logo {\n  width: 40px;\n  background-image: url(data:image/png;base64," + b64 +
           u");\n  height: 30px;\n}",
       kPicture},
      {"a rule with a thousand other declarations",
       u".logo{" +
           [] {
             std::u16string many;
             for (int i = 0; i < 1000; ++i) many += u"a:b;";
             return many;
           }() +
           u"background:url(data:image/png;base64," + b64 + u")}",
       kPicture},
      {"the tips page's CSS line",
       u".demoImg{ background-image: url(\"data:image/jpg;base64," + U16(kTipsPayload) + u"\"); }",
       Lenient(kTipsPayload)},
      {"the tips page's HTML line",
       u"<img width=\"40\" height=\"30\" src=\"data:image/jpg;base64," + U16(kTipsPayload) +
           u"\" />",
       Lenient(kTipsPayload)},
      {"an <img> with other attributes, single quotes, upper case",
       u"<IMG alt='logo' SRC='data:image/png;base64," + b64 + u"' class=x>", kPicture},
      {"an <img> with an unquoted source", u"<img src=data:image/png;base64," + b64 + u">",
       kPicture},
      {"the tips page's form line, which has no payload", u"data:[][;charset=][;base64],", {}},
  };
}

// Texts of no such form decode as they always did, whole, as the rules say.
std::vector<Case> Unchanged() {
  const std::string uri = "data:image/png;base64," + kBase64;
  auto as_is = [](const char* name, const std::string& text) {
    return Case{name, U16(text), Lenient(text)};
  };
  return {
      as_is("the banner's kind of text", "# supports PNG, GIF #"),
      as_is("data: without a comma", "data:image/png;base64"),
      as_is("a URI after other text", "see " + uri),
      as_is("a url() in another declaration", ".a{ list-style: url(" + uri + "); }"),
      as_is("a rule without its closing brace", ".a{ background: url(" + uri + ")"),
      as_is("an <img> with text after it", "<img src=\"" + uri + "\"> logo"),
      as_is("Base64 with a stray dot among its lines",
            kBase64.substr(0, 76) + "\n." + kBase64.substr(76)),
      as_is("three characters", "abc"),
      as_is("fill in the middle, no blanks", "YQ==YWJj"),
  };
}

class Pasted : public testing::TestWithParam<Case> {};

TEST_P(Pasted, GivesTheBytesItCarries) {
  platform::TMemoryStream out;
  const std::u16string text = GetParam().text;
  convert::DecodePasted(platform::Trim(text), out);
  const rules::Bytes got(out.Memory(), out.Memory() + out.Size());
  EXPECT_EQ(got, GetParam().bytes);
  // The one-byte form of the same text, as the area keeps a Latin-1 text.
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; })) {
    const std::string latin1(text.begin(), text.end());
    platform::TMemoryStream out8;
    convert::DecodePasted(platform::Trim(TTextView::Latin1(latin1)), out8);
    EXPECT_EQ(rules::Bytes(out8.Memory(), out8.Memory() + out8.Size()), GetParam().bytes)
        << "one byte per character";
  }
}

std::string NameOf(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char c : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Forms, Pasted, testing::ValuesIn(Cases()), NameOf);
INSTANTIATE_TEST_SUITE_P(OtherTexts, Pasted, testing::ValuesIn(Unchanged()), NameOf);

// What the copy entries give comes back whole.
TEST(Pasted, EveryCopiedFormGivesThePictureBack) {
  const auto picture = convert::TPictureText::Of(U16(Wrapped(kBase64, 76, "\r\n")), "");
  ASSERT_TRUE(picture);
  for (auto form : {convert::TCopyForm::DataUri, convert::TCopyForm::CssBackground,
                    convert::TCopyForm::HtmlImage}) {
    platform::TMemoryStream out;
    const std::u16string copied = picture->Text(form);
    convert::DecodePasted(copied, out);
    EXPECT_EQ(rules::Bytes(out.Memory(), out.Memory() + out.Size()), kPicture)
        << std::string(copied.begin(), copied.begin() + 40);
  }
}

}  // namespace
