// The scalar reference kernel, and the tables shared with the faster kernels
// for their tails and for alphabets they do not specialise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace coder::kernels {

// The Base64 alphabet as bytes, and the 6-bit value of every byte 0 to 127
// under it (63 for a byte outside the alphabet).
extern const std::array<std::uint8_t, 64> kBase64Alphabet;
extern const std::array<std::uint8_t, 128> kBase64Values;

bool IsBase64Alphabet(const std::uint8_t* alphabet);
bool IsBase64Values(const std::uint8_t* values);

void EncodeScalar(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* alphabet);
void DecodeScalar(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* values);
void EncodeScalarUtf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                       const std::uint8_t* alphabet);
void DecodeScalarUtf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                       const std::uint8_t* values);

}  // namespace coder::kernels
