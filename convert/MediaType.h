// A picture's media type, told from its first bytes as browsers tell it
// (the image patterns of the WHATWG MIME Sniffing standard), with the other
// types the picture dialog offers and those of today's phones' cameras.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace convert {

// The bytes looked at: enough for an SVG's XML declaration, comments and
// doctype before its first element.
inline constexpr std::size_t kSniffedBytes = 4096;

inline constexpr std::string_view kUnknownMediaType = "application/octet-stream";

// The type the first bytes show, or empty when they show none.
std::string_view SniffMediaType(std::span<const std::uint8_t> Head);

// The type a file name's extension stands for, any case, or empty.
std::string_view MediaTypeOfFileName(std::string_view FileName);

}  // namespace convert
