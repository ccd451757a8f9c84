// A picture's size in pixels, read from its header alone, as a browser
// reports it for an <img> (a JPEG's orientation turns it).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/PictureBytes.h"

namespace convert {

struct TPixelSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  friend bool operator==(const TPixelSize&, const TPixelSize&) = default;
};

// The size of a picture of `MediaType` (as SniffMediaType names it), or none
// when its header holds none or is cut short.
std::optional<TPixelSize> PixelSize(TPictureReader& Picture, std::string_view MediaType);

}  // namespace convert
