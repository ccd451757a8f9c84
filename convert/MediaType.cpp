#include "MediaType.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace convert {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool StartsWith(Bytes head, std::string_view prefix, std::size_t at = 0) {
  return head.size() >= at + prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), head.begin() + at,
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// ISO base media files (HEIF and its AVIF) name what they hold by the brands
// of their first box, "ftyp": the major one and the compatible ones after it.
std::string_view FileTypeBrand(Bytes head) {
  if (!StartsWith(head, "ftyp", 4) || head.size() < 16) return {};
  const std::size_t box = std::min<std::size_t>(
      head.size(), std::size_t{head[0]} << 24 | head[1] << 16 | head[2] << 8 | head[3]);
  auto has = [&](std::string_view brand) {
    if (StartsWith(head, brand, 8)) return true;
    for (std::size_t at = 16; at + 4 <= box; at += 4)
      if (StartsWith(head, brand, at)) return true;
    return false;
  };
  // An AVIF names "mif1" too, and some name a HEIF brand: AVIF decides.
  for (std::string_view brand : {"avif", "avis"})
    if (has(brand)) return "image/avif";
  for (std::string_view brand : {"heic", "heix", "heim", "heis", "hevc", "hevx"})
    if (has(brand)) return "image/heic";
  for (std::string_view brand : {"mif1", "msf1"})
    if (has(brand)) return "image/heif";
  return {};
}

// Past `at`'s blanks, or where `head` ends.
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
    ++at;
  return at;
}

// A doctype's end: its ">" outside the brackets of an internal subset.
std::size_t DoctypeEnd(std::string_view text, std::size_t at) {
  int depth = 0;
  for (; at < text.size(); ++at) {
    if (text[at] == '[') ++depth;
    if (text[at] == ']') --depth;
    if (text[at] == '>' && depth <= 0) return at + 1;
  }
  return std::string_view::npos;
}

// An SVG: text whose first element is <svg>, after an optional byte-order
// mark, XML declaration, comments, processing instructions and doctype.
bool IsSvg(Bytes head) {
  std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    at = SkipBlanks(text, at);
    if (text.compare(at, 2, "<?") == 0) {
      at = text.find("?>", at);
      if (at == std::string_view::npos) return false;
      at += 2;
    } else if (text.compare(at, 4, "<!--") == 0) {
      at = text.find("-->", at + 4);
      if (at == std::string_view::npos) return false;
      at += 3;
    } else if (text.compare(at, 9, "<!DOCTYPE") == 0) {
      at = DoctypeEnd(text, at);
      if (at == std::string_view::npos) return false;
    } else {
      break;
    }
  }
  if (text.compare(at, 4, "<svg") != 0 || at + 4 >= text.size()) return false;
  const char next = text[at + 4];
  return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n';
}

struct Extension {
  std::string_view name;
  std::string_view type;
};

constexpr std::array kExtensions = {
    Extension{"avif", "image/avif"},
    Extension{"bmp", "image/bmp"},
    Extension{"cur", "image/x-icon"},
    Extension{"gif", "image/gif"},
    Extension{"heic", "image/heic"},
    Extension{"heif", "image/heif"},
    Extension{"ico", "image/x-icon"},
    Extension{"jfif", "image/jpeg"},
    Extension{"jpe", "image/jpeg"},
    Extension{"jpeg", "image/jpeg"},
    Extension{"jpg", "image/jpeg"},
    Extension{"png", "image/png"},
    Extension{"psd", "image/vnd.adobe.photoshop"},
    Extension{"svg", "image/svg+xml"},
    Extension{"tif", "image/tiff"},
    Extension{"tiff", "image/tiff"},
    Extension{"webp", "image/webp"},
};

}  // namespace

std::string_view SniffMediaType(std::span<const std::uint8_t> Head) {
  if (StartsWith(Head, {"\0\0\1\0", 4}) || StartsWith(Head, {"\0\0\2\0", 4})) return "image/x-icon";
  if (StartsWith(Head, "BM")) return "image/bmp";
  if (StartsWith(Head, "GIF87a") || StartsWith(Head, "GIF89a")) return "image/gif";
  if (StartsWith(Head, "RIFF") && StartsWith(Head, "WEBPVP", 8)) return "image/webp";
  if (StartsWith(Head, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (StartsWith(Head, "\xFF\xD8\xFF")) return "image/jpeg";
  if (StartsWith(Head, {"II*\0", 4}) || StartsWith(Head, {"MM\0*", 4})) return "image/tiff";
  if (StartsWith(Head, "8BPS")) return "image/vnd.adobe.photoshop";
  if (const std::string_view brand = FileTypeBrand(Head); !brand.empty()) return brand;
  if (IsSvg(Head)) return "image/svg+xml";
  return {};
}

std::string_view MediaTypeOfFileName(std::string_view FileName) {
  const std::size_t dot = FileName.find_last_of('.');
  if (dot == std::string_view::npos || FileName.find_first_of("/\\", dot) != std::string_view::npos)
    return {};
  std::string extension(FileName.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Extension& known : kExtensions)
    if (known.name == extension) return known.type;
  return {};
}

}  // namespace convert
