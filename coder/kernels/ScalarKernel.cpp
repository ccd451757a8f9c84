#include "ScalarKernel.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string_view>

#include "Kernels.h"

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
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    v[alphabet[i] & 0x7F] = static_cast<std::uint8_t>(i);
  return v;
}

// Two output characters for every 12-bit value: halves the lookups per group.
// The text is written as bytes or as UTF-16 code units.
template <class Unit>
using PairTableOf = std::array<std::array<Unit, 2>, 4096>;
using PairTable = PairTableOf<std::uint8_t>;
using UnitPairTable = PairTableOf<char16_t>;

template <class Unit = std::uint8_t>
constexpr PairTableOf<Unit> MakePairs(const std::uint8_t* alphabet) {
  PairTableOf<Unit> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = {alphabet[i >> 6], alphabet[i & 63]};
  return t;
}

// The word loads and stores below work on either byte order: each says how
// it places bytes in a word.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
static_assert(kLittleEndian || std::endian::native == std::endian::big);

// One table per position in the group, each holding the value already shifted
// into place, so a group is four lookups joined by OR with no branch. On a
// little-endian processor the three bytes are kept in memory order, so that a
// word store writes them out; on a big-endian one they are in order already.
struct ShiftedTables {
  std::array<std::uint32_t, 256> t0, t1, t2, t3;
};

constexpr std::uint32_t InMemoryOrder(std::uint32_t bits24) {
  if constexpr (!kLittleEndian) return bits24;
  return ((bits24 >> 16) & 0xFF) | (bits24 & 0xFF00) | ((bits24 & 0xFF) << 16);
}

constexpr ShiftedTables MakeShifted(const std::uint8_t* values) {
  ShiftedTables s{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    const std::uint32_t v = b < 128 ? (values[b] & 63u) : 63u;
    s.t0[b] = InMemoryOrder(v << 18);
    s.t1[b] = InMemoryOrder(v << 12);
    s.t2[b] = InMemoryOrder(v << 6);
    s.t3[b] = InMemoryOrder(v);
  }
  return s;
}

constexpr std::array<std::uint8_t, 64> kAlphabet = MakeAlphabet();
constexpr std::array<std::uint8_t, 128> kValues = MakeValues(kAlphabet);
constexpr PairTable kBase64Pairs = MakePairs(kAlphabet.data());
constexpr UnitPairTable kBase64UnitPairs = MakePairs<char16_t>(kAlphabet.data());
constexpr ShiftedTables kBase64Shifted = MakeShifted(kValues.data());

template <typename Word>
Word Load(const void* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The 8 bytes at `p` as a number, the first byte on top.
std::uint64_t LoadFirstOnTop(const std::uint8_t* p) {
  const auto w = Load<std::uint64_t>(p);
  return kLittleEndian ? __builtin_bswap64(w) : w;
}

// The word whose store puts `first` in memory before `second`, each `bits` wide.
template <unsigned bits>
constexpr std::uint64_t Then(std::uint64_t first, std::uint64_t second) {
  return kLittleEndian ? first | second << bits : first << bits | second;
}

std::uint64_t Pair(const PairTable& pairs, std::uint64_t bits12) {
  return Load<std::uint16_t>(pairs[bits12 & 0xFFF].data());
}

// Two groups at a time from one 8-byte load while 8 bytes remain to read.
void EncodeWithPairs(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                     const PairTable& pairs) {
  for (; groups >= 3; groups -= 2, src += 6, dst += 8) {
    const std::uint64_t w = LoadFirstOnTop(src);
    const std::uint64_t out = Then<32>(Then<16>(Pair(pairs, w >> 52), Pair(pairs, w >> 40)),
                                       Then<16>(Pair(pairs, w >> 28), Pair(pairs, w >> 16)));
    std::memcpy(dst, &out, 8);
  }
  for (; groups > 0; --groups, src += 3, dst += 4) {
    const std::uint32_t w = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    std::memcpy(dst, pairs[w >> 12].data(), 2);
    std::memcpy(dst + 2, pairs[w & 0xFFF].data(), 2);
  }
}

std::uint64_t UnitPair(const UnitPairTable& pairs, std::uint64_t bits12) {
  return Load<std::uint32_t>(pairs[bits12 & 0xFFF].data());
}

// EncodeWithPairs, writing UTF-16 code units: two 8-byte stores per two groups.
void EncodeWithPairs(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                     const UnitPairTable& pairs) {
  for (; groups >= 3; groups -= 2, src += 6, dst += 8) {
    const std::uint64_t w = LoadFirstOnTop(src);
    const std::uint64_t first = Then<32>(UnitPair(pairs, w >> 52), UnitPair(pairs, w >> 40));
    const std::uint64_t second = Then<32>(UnitPair(pairs, w >> 28), UnitPair(pairs, w >> 16));
    std::memcpy(dst, &first, 8);
    std::memcpy(dst + 4, &second, 8);
  }
  for (; groups > 0; --groups, src += 3, dst += 4) {
    const std::uint32_t w = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    std::memcpy(dst, pairs[w >> 12].data(), 4);
    std::memcpy(dst + 2, pairs[w & 0xFFF].data(), 4);
  }
}

// A group's three bytes, placed as InMemoryOrder places them.
std::uint64_t Group(const ShiftedTables& s, const std::uint8_t* src) {
  auto w = Load<std::uint32_t>(src);
  if constexpr (!kLittleEndian) w = __builtin_bswap32(w);  // src[0] in the low byte
  return s.t0[w & 0xFF] | s.t1[(w >> 8) & 0xFF] | s.t2[(w >> 16) & 0xFF] | s.t3[w >> 24];
}

std::uint64_t Group(const ShiftedTables& s, const char16_t* src) {
  return s.t0[EightBit(src[0])] | s.t1[EightBit(src[1])] | s.t2[EightBit(src[2])] |
         s.t3[EightBit(src[3])];
}

// Two groups' six bytes, which an 8-byte store writes first.
template <class Unit>
std::uint64_t TwoGroups(const ShiftedTables& s, const Unit* src) {
  if constexpr (!kLittleEndian) return Group(s, src) << 40 | Group(s, src + 4) << 16;
  return Group(s, src) | Group(s, src + 4) << 24;
}

// Writes one group's three bytes.
void StoreGroup(std::uint8_t* dst, std::uint64_t group) {
  if constexpr (!kLittleEndian) group <<= 40;
  std::memcpy(dst, &group, 3);
}

// Eight groups at a time, two per 8-byte store whose last two bytes the next
// store overwrites, while the last store has room. All loads come before the
// stores, which the compiler may not move them across.
template <class Unit>
void DecodeWithTables(const Unit* src, std::size_t groups, std::uint8_t* dst,
                      const ShiftedTables& s) {
  for (; groups >= 9; groups -= 8, src += 32, dst += 24) {
    const std::uint64_t a = TwoGroups(s, src), b = TwoGroups(s, src + 8);
    const std::uint64_t c = TwoGroups(s, src + 16), d = TwoGroups(s, src + 24);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + 6, &b, 8);
    std::memcpy(dst + 12, &c, 8);
    std::memcpy(dst + 18, &d, 8);
  }
  for (; groups > 0; --groups, src += 4, dst += 3) {
    StoreGroup(dst, Group(s, src));
  }
}

// Four lookups a group, for alphabets with no table built.
template <class Unit>
void EncodeEachGroup(const std::uint8_t* src, std::size_t groups, Unit* dst,
                     const std::uint8_t* alphabet) {
  for (std::size_t g = 0; g < groups; ++g, src += 3, dst += 4) {
    dst[0] = alphabet[src[0] >> 2];
    dst[1] = alphabet[((src[0] & 0x03) << 4) | (src[1] >> 4)];
    dst[2] = alphabet[((src[1] & 0x0F) << 2) | (src[2] >> 6)];
    dst[3] = alphabet[src[2] & 0x3F];
  }
}

// Below this many groups building a table for another alphabet costs more
// than it saves.
constexpr std::size_t kTableWorthIt = 256;

// The scalar kernel's encode and decode, with the text as bytes or as UTF-16
// code units.
template <class Unit>
void EncodeThrough(const std::uint8_t* src, std::size_t groups, Unit* dst,
                   const std::uint8_t* alphabet, const PairTableOf<Unit>& base64_pairs) {
  if (IsBase64Alphabet(alphabet)) return EncodeWithPairs(src, groups, dst, base64_pairs);
  if (groups >= kTableWorthIt) {
    const auto pairs = std::make_unique<PairTableOf<Unit>>(MakePairs<Unit>(alphabet));
    return EncodeWithPairs(src, groups, dst, *pairs);
  }
  EncodeEachGroup(src, groups, dst, alphabet);
}

template <class Unit>
void DecodeThrough(const Unit* src, std::size_t groups, std::uint8_t* dst,
                   const std::uint8_t* values) {
  if (IsBase64Values(values)) return DecodeWithTables(src, groups, dst, kBase64Shifted);
  const auto tables = std::make_unique<ShiftedTables>(MakeShifted(values));
  DecodeWithTables(src, groups, dst, *tables);
}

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
  EncodeThrough(src, groups, dst, alphabet, kBase64Pairs);
}

void DecodeScalar(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* values) {
  DecodeThrough(src, groups, dst, values);
}

void EncodeScalarUtf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                       const std::uint8_t* alphabet) {
  EncodeThrough(src, groups, dst, alphabet, kBase64UnitPairs);
}

void DecodeScalarUtf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                       const std::uint8_t* values) {
  DecodeThrough(src, groups, dst, values);
}

}  // namespace coder::kernels
