#include "ScalarKernel.h"

#include <cstring>
#include <string_view>

namespace coder::kernels {
namespace {

constexpr std::string_view kAlphabetText =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint8_t, 64> MakeAlphabet() {
  std::array<std::uint8_t, 64> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(kAlphabetText[i]);
  return a;
}

constexpr std::array<std::uint8_t, 128> MakeValues(const std::array<std::uint8_t, 64>& alphabet) {
  std::array<std::uint8_t, 128> v{};
  for (auto& x : v) x = 63;
  for (std::size_t i = 0; i < alphabet.size(); ++i) v[alphabet[i] & 0x7F] = static_cast<std::uint8_t>(i);
  return v;
}

// Two output characters for every 12-bit value: halves the lookups per group.
using PairTable = std::array<std::array<std::uint8_t, 2>, 4096>;

constexpr PairTable MakePairs(const std::uint8_t* alphabet) {
  PairTable t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = {alphabet[i >> 6], alphabet[i & 63]};
  return t;
}

// One table per position in the group, each holding the value already shifted
// into place, so a group is four lookups joined by OR with no branch.
struct ShiftedTables {
  std::array<std::uint32_t, 256> t0, t1, t2, t3;
};

constexpr ShiftedTables MakeShifted(const std::uint8_t* values) {
  ShiftedTables s{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    const std::uint32_t v = b < 128 ? (values[b] & 63u) : 63u;
    s.t0[b] = v << 18;
    s.t1[b] = v << 12;
    s.t2[b] = v << 6;
    s.t3[b] = v;
  }
  return s;
}

constexpr std::array<std::uint8_t, 64> kAlphabet = MakeAlphabet();
constexpr std::array<std::uint8_t, 128> kValues = MakeValues(kAlphabet);
constexpr PairTable kBase64Pairs = MakePairs(kAlphabet.data());
constexpr ShiftedTables kBase64Shifted = MakeShifted(kValues.data());

void EncodeWithPairs(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                     const PairTable& pairs) {
  for (std::size_t g = 0; g < groups; ++g, src += 3, dst += 4) {
    const std::uint32_t w = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    std::memcpy(dst, pairs[w >> 12].data(), 2);
    std::memcpy(dst + 2, pairs[w & 0xFFF].data(), 2);
  }
}

void DecodeWithTables(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                      const ShiftedTables& s) {
  for (std::size_t g = 0; g < groups; ++g, src += 4, dst += 3) {
    const std::uint32_t w = s.t0[src[0]] | s.t1[src[1]] | s.t2[src[2]] | s.t3[src[3]];
    dst[0] = static_cast<std::uint8_t>(w >> 16);
    dst[1] = static_cast<std::uint8_t>(w >> 8);
    dst[2] = static_cast<std::uint8_t>(w);
  }
}

// Below this many groups building a table for another alphabet costs more
// than it saves.
constexpr std::size_t kTableWorthIt = 256;

}  // namespace

const std::array<std::uint8_t, 64> kBase64Alphabet = kAlphabet;
const std::array<std::uint8_t, 128> kBase64Values = kValues;

bool IsBase64Alphabet(const std::uint8_t* alphabet) {
  return std::memcmp(alphabet, kAlphabet.data(), kAlphabet.size()) == 0;
}

bool IsBase64Values(const std::uint8_t* values) {
  return std::memcmp(values, kValues.data(), kValues.size()) == 0;
}

void EncodeScalar(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* alphabet) {
  if (IsBase64Alphabet(alphabet)) return EncodeWithPairs(src, groups, dst, kBase64Pairs);
  if (groups >= kTableWorthIt) {
    const auto pairs = std::make_unique<PairTable>(MakePairs(alphabet));
    return EncodeWithPairs(src, groups, dst, *pairs);
  }
  for (std::size_t g = 0; g < groups; ++g, src += 3, dst += 4) {
    dst[0] = alphabet[src[0] >> 2];
    dst[1] = alphabet[((src[0] & 0x03) << 4) | (src[1] >> 4)];
    dst[2] = alphabet[((src[1] & 0x0F) << 2) | (src[2] >> 6)];
    dst[3] = alphabet[src[2] & 0x3F];
  }
}

void DecodeScalar(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* values) {
  if (IsBase64Values(values)) return DecodeWithTables(src, groups, dst, kBase64Shifted);
  const auto tables = std::make_unique<ShiftedTables>(MakeShifted(values));
  DecodeWithTables(src, groups, dst, *tables);
}

}  // namespace coder::kernels
