// The vector kernels. Each is defined in a translation unit of its own, the
// only one built with its instruction set and only for processors of its
// architecture, so call one only after the dispatch has found the processor
// and operating system able to run it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace coder::kernels {

// AVX2: specialised for the Base64 alphabet and values; any other table goes
// to the scalar kernel.
void EncodeAvx2(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* alphabet);
void DecodeAvx2(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* values);
void EncodeAvx2Utf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                     const std::uint8_t* alphabet);
void DecodeAvx2Utf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                     const std::uint8_t* values);

// AVX-512 F, BW, VL and VBMI: byte permutes look up any alphabet and values.
void EncodeAvx512(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* alphabet);
void DecodeAvx512(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* values);
void EncodeAvx512Utf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                       const std::uint8_t* alphabet);
void DecodeAvx512Utf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                       const std::uint8_t* values);

// NEON (AArch64): four-register table lookups serve any alphabet and values.
void EncodeNeon(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* alphabet);
void DecodeNeon(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* values);
void EncodeNeonUtf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                     const std::uint8_t* alphabet);
void DecodeNeonUtf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                     const std::uint8_t* values);

}  // namespace coder::kernels
