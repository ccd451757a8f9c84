// The group loops of the Base64 coders, behind one dispatch point.
//
// Every kernel computes exactly what the scalar kernel computes; faster
// kernels only change how. The kernel in use is chosen once, on first use:
// of the vector kernels this processor and operating system support, the one
// that codes fastest here in a short race (Race.h), unless the environment
// variable QUENDEREL_CODER_KERNEL names one ("scalar", "avx2", "avx512", "neon"),
// which tests and benchmarks use to reach each kernel.
//
// A kernel touches no byte outside its whole groups of input and output and
// its table; input and output never overlap, so a kernel may write an output
// byte twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace coder::kernels {

// Encodes `groups` whole groups of three bytes from `src` into four bytes
// each at `dst`, through the 64-entry `alphabet`.
using EncodeFn = void (*)(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                          const std::uint8_t* alphabet);

// Decodes `groups` whole groups of four bytes from `src` into three bytes
// each at `dst`. `values` holds the 6-bit value of each byte 0 to 127; a byte
// of 128 or above has the value 63. No byte is skipped or rejected.
using DecodeFn = void (*)(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                          const std::uint8_t* values);

// The UTF-16 forms: the same groups, with the text as UTF-16 code units. The
// encoder writes each character as the code unit of its byte; the decoder
// first takes each code unit as the byte the 8-bit text encoding makes of it
// (its code up to 255, "?" above), so it decodes exactly what DecodeFn
// decodes from the text's 8-bit bytes.
using EncodeUtf16Fn = void (*)(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                               const std::uint8_t* alphabet);
using DecodeUtf16Fn = void (*)(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                               const std::uint8_t* values);

// The byte the 8-bit text encoding makes of a code unit.
constexpr std::uint8_t EightBit(char16_t unit) {
  return unit <= 0xFF ? static_cast<std::uint8_t>(unit) : std::uint8_t{'?'};
}

struct Kernel {
  std::string_view name;
  EncodeFn encode;
  DecodeFn decode;
  EncodeUtf16Fn encode_utf16;
  DecodeUtf16Fn decode_utf16;
};

// The name of the environment variable that forces a kernel.
inline constexpr std::string_view kForceVariable = "QUENDEREL_CODER_KERNEL";

// The kernel in use, chosen on the first call.
const Kernel& Active();

// Every kernel this machine can run, scalar first.
std::span<const Kernel* const> Available();

// The vector kernels this machine can run, widest first: the candidates of
// the race that picks the kernel in use.
std::span<const Kernel* const> VectorKernels();

// The kernel of that name when this machine can run it, else nullptr.
const Kernel* Find(std::string_view name);

// The scalar reference kernel, always available.
const Kernel& Scalar();

}  // namespace coder::kernels
