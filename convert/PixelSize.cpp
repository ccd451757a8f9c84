#include "PixelSize.h"

#include <cstdlib>
#include <string>

namespace convert {
namespace {

using Size = std::optional<TPixelSize>;

// Reads the header's fields; a field past the picture's end reads as absent.
class Fields {
 public:
  explicit Fields(TPictureReader& picture) : picture_(picture) {}

  std::optional<std::uint32_t> Big(std::uint64_t at, int bytes) { return Read(at, bytes, true); }
  std::optional<std::uint32_t> Little(std::uint64_t at, int bytes) {
    return Read(at, bytes, false);
  }
  bool Holds(std::uint64_t at, std::string_view text) {
    const auto bytes = picture_.At(at, text.size());
    return bytes.size() == text.size() &&
           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()) == text;
  }
  std::uint64_t Size() const { return picture_.Size(); }

 private:
  std::optional<std::uint32_t> Read(std::uint64_t at, int bytes, bool big) {
    const auto field = picture_.At(at, static_cast<std::size_t>(bytes));
    if (field.size() != static_cast<std::size_t>(bytes)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const int byte = big ? i : bytes - 1 - i;
      value = value << 8 | field[static_cast<std::size_t>(byte)];
    }
    return value;
  }

  TPictureReader& picture_;
};

Size Of(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height) {
  if (!width || !height || *width == 0 || *height == 0) return std::nullopt;
  return TPixelSize{*width, *height};
}

Size Png(Fields& f) {
  if (!f.Holds(12, "IHDR")) return std::nullopt;
  return Of(f.Big(16, 4), f.Big(20, 4));
}

Size Gif(Fields& f) { return Of(f.Little(6, 2), f.Little(8, 2)); }

Size Bmp(Fields& f) {
  const auto header = f.Little(14, 4);
  if (!header) return std::nullopt;
  if (*header == 12) return Of(f.Little(18, 2), f.Little(20, 2));
  const auto width = f.Little(18, 4);
  const auto height = f.Little(22, 4);
  if (!width || !height) return std::nullopt;
  // A negative height stores the rows top first.
  const std::int32_t rows = static_cast<std::int32_t>(*height);
  return Of(*width, static_cast<std::uint32_t>(rows < 0 ? -std::int64_t{rows} : rows));
}

// An icon holds several pictures; a browser shows the largest.
Size Icon(Fields& f) {
  const auto count = f.Little(4, 2);
  if (!count) return std::nullopt;
  Size largest;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto width = f.Little(6 + 16 * i, 1);
    const auto height = f.Little(7 + 16 * i, 1);
    if (!width || !height) return std::nullopt;
    const TPixelSize size{*width == 0 ? 256u : *width, *height == 0 ? 256u : *height};
    if (!largest ||
        std::uint64_t{size.Width} * size.Height > std::uint64_t{largest->Width} * largest->Height)
      largest = size;
  }
  return largest;
}

Size WebP(Fields& f) {
  if (f.Holds(12, "VP8 ")) {
    const auto width = f.Little(26, 2);
    const auto height = f.Little(28, 2);
    if (!width || !height || !f.Holds(23, "\x9D\x01\x2A")) return std::nullopt;
    return Of(*width & 0x3FFF, *height & 0x3FFF);
  }
  if (f.Holds(12, "VP8L")) {
    const auto bits = f.Little(21, 4);
    if (!bits || !f.Holds(20, "\x2F")) return std::nullopt;
    return Of((*bits & 0x3FFF) + 1, (*bits >> 14 & 0x3FFF) + 1);
  }
  if (f.Holds(12, "VP8X")) {
    const auto width = f.Little(24, 3);
    const auto height = f.Little(27, 3);
    if (!width || !height) return std::nullopt;
    return Of(*width + 1, *height + 1);
  }
  return std::nullopt;
}

Size Psd(Fields& f) { return Of(f.Big(18, 4), f.Big(14, 4)); }

// TIFF's first directory, or the one inside a JPEG's Exif segment: its
// entries are tag, type, count and value (or where the value lies).
struct Directory {
  Fields& f;
  std::uint64_t start;  // of the TIFF header
  bool big;

  std::optional<std::uint32_t> Field(std::uint64_t at, int bytes) {
    return big ? f.Big(start + at, bytes) : f.Little(start + at, bytes);
  }
  // The first directory's value of `tag`, when it is a short or a long.
  std::optional<std::uint32_t> Value(std::uint32_t tag) {
    const auto first = Field(4, 4);
    if (!first) return std::nullopt;
    const auto entries = Field(*first, 2);
    if (!entries) return std::nullopt;
    for (std::uint32_t i = 0; i < *entries; ++i) {
      const std::uint64_t entry = std::uint64_t{*first} + 2 + 12 * i;
      const auto this_tag = Field(entry, 2);
      const auto type = Field(entry + 2, 2);
      if (!this_tag || !type) return std::nullopt;
      if (*this_tag != tag) continue;
      if (*type == 3) return Field(entry + 8, 2);
      if (*type == 4) return Field(entry + 8, 4);
      return std::nullopt;
    }
    return std::nullopt;
  }
};

std::optional<Directory> TiffAt(Fields& f, std::uint64_t start) {
  if (f.Holds(start, {"II*\0", 4})) return Directory{f, start, false};
  if (f.Holds(start, {"MM\0*", 4})) return Directory{f, start, true};
  return std::nullopt;
}

Size Tiff(Fields& f) {
  auto directory = TiffAt(f, 0);
  if (!directory) return std::nullopt;
  return Of(directory->Value(256), directory->Value(257));
}

bool IsStartOfFrame(std::uint32_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

Size Jpeg(Fields& f) {
  std::uint64_t at = 2;
  std::uint32_t orientation = 1;
  for (;;) {
    const auto prefix = f.Little(at, 1);
    if (!prefix || *prefix != 0xFF) return std::nullopt;
    const auto marker = f.Little(at + 1, 1);
    if (!marker) return std::nullopt;
    if (*marker == 0xFF) {  // fill before a marker
      ++at;
      continue;
    }
    if (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD8)) {  // no length
      at += 2;
      continue;
    }
    const auto length = f.Big(at + 2, 2);
    if (!length || *length < 2) return std::nullopt;
    if (*marker == 0xE1 && f.Holds(at + 4, {"Exif\0\0", 6})) {
      if (auto exif = TiffAt(f, at + 10)) orientation = exif->Value(0x0112).value_or(1);
    }
    if (IsStartOfFrame(*marker)) {
      const auto height = f.Big(at + 5, 2);
      const auto width = f.Big(at + 7, 2);
      // Orientations 5 to 8 turn the picture a quarter.
      if (orientation >= 5 && orientation <= 8) return Of(height, width);
      return Of(width, height);
    }
    if (*marker == 0xD9 || *marker == 0xDA) return std::nullopt;  // no frame header first
    at += 2 + *length;
  }
}

// The boxes of an ISO base media file: size, type, then the content; a size
// of 1 gives a 64-bit size after the type, 0 the rest of the file.
struct Box {
  std::uint64_t content;
  std::uint64_t end;
};

std::optional<Box> FindBox(Fields& f, std::uint64_t at, std::uint64_t end, std::string_view type) {
  while (at + 8 <= end) {
    const auto size32 = f.Big(at, 4);
    if (!size32) return std::nullopt;
    std::uint64_t size = *size32;
    std::uint64_t header = 8;
    if (size == 1) {
      const auto high = f.Big(at + 8, 4);
      const auto low = f.Big(at + 12, 4);
      if (!high || !low) return std::nullopt;
      size = std::uint64_t{*high} << 32 | *low;
      header = 16;
    } else if (size == 0) {
      size = end - at;
    }
    if (size < header || size > end - at) return std::nullopt;
    if (f.Holds(at + 4, type)) return Box{at + header, at + size};
    at += size;
  }
  return std::nullopt;
}

// HEIF and AVIF: the primary item's "ispe" property, found through the item
// properties' associations; a quarter turn ("irot") swaps it.
Size Heif(Fields& f) {
  const auto meta = FindBox(f, 0, f.Size(), "meta");
  if (!meta) return std::nullopt;
  const std::uint64_t children = meta->content + 4;  // past version and flags
  const auto pitm = FindBox(f, children, meta->end, "pitm");
  const auto iprp = FindBox(f, children, meta->end, "iprp");
  if (!pitm || !iprp) return std::nullopt;
  const auto pitm_version = f.Big(pitm->content, 1);
  if (!pitm_version) return std::nullopt;
  const auto primary = f.Big(pitm->content + 4, *pitm_version == 0 ? 2 : 4);
  const auto ipco = FindBox(f, iprp->content, iprp->end, "ipco");
  const auto ipma = FindBox(f, iprp->content, iprp->end, "ipma");
  if (!primary || !ipco || !ipma) return std::nullopt;

  const auto version = f.Big(ipma->content, 1);
  const auto flags = f.Big(ipma->content + 1, 3);
  const auto items = f.Big(ipma->content + 4, 4);
  if (!version || !flags || !items) return std::nullopt;
  const int id_bytes = *version == 0 ? 2 : 4;
  const int index_bytes = (*flags & 1) ? 2 : 1;
  std::uint64_t at = ipma->content + 8;
  Size size;
  bool turned = false;
  for (std::uint32_t i = 0; i < *items; ++i) {
    const auto id = f.Big(at, id_bytes);
    const auto count = f.Big(at + id_bytes, 1);
    if (!id || !count) return std::nullopt;
    at += id_bytes + 1;
    for (std::uint32_t j = 0; j < *count; ++j, at += index_bytes) {
      const auto entry = f.Big(at, index_bytes);
      if (!entry) return std::nullopt;
      const std::uint32_t index = *entry & (index_bytes == 2 ? 0x7FFF : 0x7F);
      if (*id != *primary || index == 0) continue;
      // The index'th property, counted from 1.
      std::uint64_t property = ipco->content;
      for (std::uint32_t k = 1; k < index; ++k) {
        const auto property_size = f.Big(property, 4);
        if (!property_size || *property_size < 8) return std::nullopt;
        property += *property_size;
      }
      if (f.Holds(property + 4, "ispe"))
        size = Of(f.Big(property + 12, 4), f.Big(property + 16, 4));
      if (f.Holds(property + 4, "irot")) {
        const auto angle = f.Big(property + 8, 1);
        turned = angle && (*angle & 1) != 0;
      }
    }
  }
  if (size && turned) return TPixelSize{size->Height, size->Width};
  return size;
}

// An SVG's own width and height, when both are plain numbers of pixels.
Size Svg(TPictureReader& picture) {
  const auto head = picture.At(0, std::min<std::uint64_t>(picture.Size(), 8192));
  const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  // The first element that is no declaration, comment or doctype is <svg.
  std::size_t at = 0;
  for (;;) {
    at = text.find("<svg", at);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t before_comment = text.rfind("<!--", at);
    if (before_comment == std::string_view::npos || text.find("-->", before_comment) < at) break;
    at += 4;
  }
  const std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view tag = text.substr(at, end - at);
  auto attribute = [&](std::string_view name) -> std::optional<std::uint32_t> {
    for (std::size_t found = tag.find(name); found != std::string_view::npos;
         found = tag.find(name, found + 1)) {
      const char before = tag[found - 1];
      if (before != ' ' && before != '\t' && before != '\r' && before != '\n') continue;
      std::size_t i = found + name.size();
      while (i < tag.size() && tag[i] == ' ') ++i;
      if (i >= tag.size() || tag[i] != '=') continue;
      ++i;
      while (i < tag.size() && tag[i] == ' ') ++i;
      if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
      const std::size_t close = tag.find(tag[i], i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view value = tag.substr(i + 1, close - i - 1);
      if (value.ends_with("px")) value.remove_suffix(2);
      if (value.empty() || value.size() > 6 ||
          value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
      return static_cast<std::uint32_t>(std::stoul(std::string(value)));
    }
    return std::nullopt;
  };
  return Of(attribute("width"), attribute("height"));
}

}  // namespace

std::optional<TPixelSize> PixelSize(TPictureReader& Picture, std::string_view MediaType) {
  Fields f(Picture);
  if (MediaType == "image/png") return Png(f);
  if (MediaType == "image/gif") return Gif(f);
  if (MediaType == "image/jpeg") return Jpeg(f);
  if (MediaType == "image/webp") return WebP(f);
  if (MediaType == "image/bmp") return Bmp(f);
  if (MediaType == "image/x-icon") return Icon(f);
  if (MediaType == "image/tiff") return Tiff(f);
  if (MediaType == "image/vnd.adobe.photoshop") return Psd(f);
  if (MediaType == "image/avif" || MediaType == "image/heic" || MediaType == "image/heif")
    return Heif(f);
  if (MediaType == "image/svg+xml") return Svg(Picture);
  return std::nullopt;
}

}  // namespace convert
