// NEON kernel for AArch64, where every processor has the instructions, so
// the file needs no flags of its own. Table lookups over four registers
// serve any alphabet and any value table: the 64-byte alphabet in one
// lookup, the 128-byte value table in two.
#include <arm_neon.h>

#include "ScalarKernel.h"
#include "SimdKernels.h"

namespace coder::kernels {
namespace {

// A block is 16 groups: 48 bytes, 64 characters, each of the four
// characters of a group in a register of its own, as the structure loads
// and stores of three and four registers lay them out.
constexpr std::size_t kBlock = 16;

// The four 6-bit fields of 16 groups of three bytes.
[[gnu::always_inline]] inline uint8x16x4_t Fields(uint8x16x3_t in) {
  const uint8x16_t six = vdupq_n_u8(63);
  return {{
      vshrq_n_u8(in.val[0], 2),
      vandq_u8(vsriq_n_u8(vshlq_n_u8(in.val[0], 4), in.val[1], 4), six),
      vandq_u8(vsriq_n_u8(vshlq_n_u8(in.val[1], 2), in.val[2], 6), six),
      vandq_u8(in.val[2], six),
  }};
}

[[gnu::always_inline]] inline uint8x16x4_t EncodeBlock(uint8x16x3_t bytes,
                                                       const uint8x16x4_t& alphabet) {
  const uint8x16x4_t fields = Fields(bytes);
  return {{vqtbl4q_u8(alphabet, fields.val[0]), vqtbl4q_u8(alphabet, fields.val[1]),
           vqtbl4q_u8(alphabet, fields.val[2]), vqtbl4q_u8(alphabet, fields.val[3])}};
}

void StoreText(std::uint8_t* dst, const uint8x16x4_t& text) { vst4q_u8(dst, text); }

// The same characters as code units: each register widened into two, the
// first eight groups, then the last eight.
void StoreText(char16_t* dst, const uint8x16x4_t& text) {
  auto* units = reinterpret_cast<std::uint16_t*>(dst);
  const uint16x8x4_t first{{vmovl_u8(vget_low_u8(text.val[0])), vmovl_u8(vget_low_u8(text.val[1])),
                            vmovl_u8(vget_low_u8(text.val[2])),
                            vmovl_u8(vget_low_u8(text.val[3]))}};
  const uint16x8x4_t last{{vmovl_high_u8(text.val[0]), vmovl_high_u8(text.val[1]),
                           vmovl_high_u8(text.val[2]), vmovl_high_u8(text.val[3])}};
  vst4q_u16(units, first);
  vst4q_u16(units + 32, last);
}

// Encodes `groups` (16 or more), a block at a time: the processor overlaps
// one block's work with the next, and a second block in the loop's body
// would only leave the compiler short of registers. The last block ends
// where the input ends, so it may write again characters already written.
template <class Unit>
void EncodeBlocks(const std::uint8_t* src, std::size_t groups, Unit* dst,
                  const std::uint8_t* table) {
  const uint8x16x4_t alphabet = vld1q_u8_x4(table);
  const std::uint8_t* const last_src = src + (groups - kBlock) * 3;
  Unit* const last_dst = dst + (groups - kBlock) * 4;
  for (; groups >= kBlock; groups -= kBlock, src += 3 * kBlock, dst += 4 * kBlock)
    StoreText(dst, EncodeBlock(vld3q_u8(src), alphabet));
  if (groups > 0) StoreText(last_dst, EncodeBlock(vld3q_u8(last_src), alphabet));
}

// The 6-bit value of each of 16 characters, in the low 6 bits: a character
// below 64 looks up the value table's first 64 bytes (`low`), one of 64 to
// 127 its last 64 (`high`), and one of 128 and above, which neither lookup
// reaches, gets 0xFF. The last two share a lookup that leaves the bytes it
// does not reach as they are: of the four-register lookups that keep the
// bytes out of range, one a block costs as much as two that clear them.
[[gnu::always_inline]] inline uint8x16_t Values(uint8x16_t chars, const uint8x16x4_t& low,
                                                const uint8x16x4_t& high) {
  const uint8x16_t above_127 = vreinterpretq_u8_s8(vshrq_n_s8(vreinterpretq_s8_u8(chars), 7));
  const uint8x16_t from_high = vqtbx4q_u8(above_127, high, vsubq_u8(chars, vdupq_n_u8(64)));
  return vorrq_u8(vqtbl4q_u8(low, chars), from_high);
}

// 16 groups' characters, each place of the group in a register, into their
// 48 bytes. Shift-and-insert keeps only the low 6 bits of each value.
[[gnu::always_inline]] inline void DecodeInto(std::uint8_t* dst, uint8x16x4_t chars,
                                              const uint8x16x4_t& low, const uint8x16x4_t& high) {
  const uint8x16_t a = Values(chars.val[0], low, high), b = Values(chars.val[1], low, high);
  const uint8x16_t c = Values(chars.val[2], low, high), d = Values(chars.val[3], low, high);
  const uint8x16x3_t bytes{{vsliq_n_u8(vshrq_n_u8(b, 4), a, 2), vsliq_n_u8(vshrq_n_u8(c, 2), b, 4),
                            vsliq_n_u8(d, c, 6)}};
  vst3q_u8(dst, bytes);
}

[[gnu::always_inline]] inline uint8x16x4_t ReadChars(const std::uint8_t* src) {
  return vld4q_u8(src);
}

// 64 code units as the 8-bit bytes of the text, each unit above 255 as 255,
// which decodes as 63 (see DecodeNeonUtf16).
[[gnu::always_inline]] inline uint8x16x4_t ReadChars(const char16_t* src) {
  const auto* units = reinterpret_cast<const std::uint16_t*>(src);
  const uint16x8x4_t first = vld4q_u16(units), second = vld4q_u16(units + 32);
  uint8x16x4_t chars;
  for (int i = 0; i < 4; ++i)
    chars.val[i] = vqmovn_high_u16(vqmovn_u16(first.val[i]), second.val[i]);
  return chars;
}

// Decodes `groups` (16 or more) a block at a time, as EncodeBlocks encodes.
template <class Unit>
void DecodeBlocks(const Unit* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* values) {
  const uint8x16x4_t low = vld1q_u8_x4(values), high = vld1q_u8_x4(values + 64);
  const Unit* const last_src = src + (groups - kBlock) * 4;
  std::uint8_t* const last_dst = dst + (groups - kBlock) * 3;
  uint8x16x4_t chars = ReadChars(src);
  for (; groups >= 2 * kBlock; groups -= kBlock, src += 4 * kBlock, dst += 3 * kBlock) {
    const uint8x16x4_t next = ReadChars(src + 4 * kBlock);
    DecodeInto(dst, chars, low, high);
    chars = next;
  }
  DecodeInto(dst, chars, low, high);
  if (groups > kBlock) DecodeInto(last_dst, ReadChars(last_src), low, high);
}

}  // namespace

void EncodeNeon(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* alphabet) {
  if (groups < kBlock) return EncodeScalar(src, groups, dst, alphabet);
  EncodeBlocks(src, groups, dst, alphabet);
}

void DecodeNeon(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* values) {
  if (groups < kBlock) return DecodeScalar(src, groups, dst, values);
  DecodeBlocks(src, groups, dst, values);
}

void EncodeNeonUtf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                     const std::uint8_t* alphabet) {
  if (groups < kBlock) return EncodeScalarUtf16(src, groups, dst, alphabet);
  EncodeBlocks(src, groups, dst, alphabet);
}

// A unit above 255 is the byte "?" to the 8-bit encoding; read as 255, it
// decodes as 63, which is right wherever "?" is outside the alphabet, as in
// Base64. Other tables go to the scalar kernel.
void DecodeNeonUtf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                     const std::uint8_t* values) {
  if (groups < kBlock || (values['?'] & 63) != 63)
    return DecodeScalarUtf16(src, groups, dst, values);
  DecodeBlocks(src, groups, dst, values);
}

}  // namespace coder::kernels
