// AVX2 kernel for the Base64 alphabet. The only file built with -mavx2: it
// defines nothing but its entry points and internal helpers, so no inline
// function compiled here can stand in for one used elsewhere.
#include <immintrin.h>

#include <type_traits>

#include "LargeStores.h"
#include "ScalarKernel.h"
#include "SimdKernels.h"

namespace coder::kernels {
namespace {

__m256i Repeat(__m128i lane) { return _mm256_broadcastsi128_si256(lane); }

__m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
__m128i LoadHalf(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void Store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

// Whether the `blocks` * 32 bytes at `a` and `b` are the same: the table check
// of every call, inline, where a library call would cost a short input dear.
template <int blocks>
bool SameBytes(const void* a, const void* b) {
  __m256i same = _mm256_set1_epi8(-1);
  for (int i = 0; i < blocks; ++i) {
    same = _mm256_and_si256(same, _mm256_cmpeq_epi8(Load(static_cast<const __m256i*>(a) + i),
                                                    Load(static_cast<const __m256i*>(b) + i)));
  }
  return _mm256_movemask_epi8(same) == -1;
}

bool IsBase64AlphabetHere(const std::uint8_t* alphabet) {
  return SameBytes<2>(alphabet, &kBase64Alphabet);
}
bool IsBase64ValuesHere(const std::uint8_t* values) { return SameBytes<4>(values, &kBase64Values); }

// The encoder's blocks are 8 groups, 24 bytes, 12 in each lane starting at
// byte 0 or 4 of the lane. Each group s0 s1 s2 becomes the dword bytes
// s1 s0 s2 s1, so that the word s0:s1 holds the first two 6-bit fields and
// the word s1:s2 the last two.
__m128i SpreadFrom0() { return _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10); }
__m128i SpreadFrom4() {
  return _mm_setr_epi8(5, 4, 6, 5, 8, 7, 9, 8, 11, 10, 12, 11, 14, 13, 15, 14);
}

// A block as one 32-byte load from 4 bytes before it: the lanes start at 4
// and 0. It reads 4 bytes on either side of the block.
__m256i LoadAround(const std::uint8_t* src) { return Load(src - 4); }
__m256i SpreadAround() { return _mm256_setr_m128i(SpreadFrom4(), SpreadFrom0()); }

// A block as two 16-byte loads inside its 24 bytes, for the first and the
// last block: the lanes start at 0 and 4.
__m256i LoadInside(const std::uint8_t* src) {
  return _mm256_setr_m128i(LoadHalf(src), LoadHalf(src + 8));
}
__m256i SpreadInside() { return _mm256_setr_m128i(SpreadFrom0(), SpreadFrom4()); }

// 24 bytes into 32 characters. This and the decoder's block helpers are
// always inlined: put out of line, as the compiler may choose for a longer
// one, each call builds its constants anew and the loop runs at about two
// thirds of its speed.
[[gnu::always_inline]] inline __m256i EncodeBlock(__m256i in, __m256i spread_control) {
  const __m256i spread = _mm256_shuffle_epi8(in, spread_control);
  // Fields 0 and 2 shifted down into the low byte of their word, fields 1 and
  // 3 shifted up into the high byte: one multiply each, per-word shift counts.
  const __m256i even = _mm256_mulhi_epu16(_mm256_and_si256(spread, _mm256_set1_epi32(0x0FC0FC00)),
                                          _mm256_set1_epi32(0x04000040));
  const __m256i odd = _mm256_mullo_epi16(_mm256_and_si256(spread, _mm256_set1_epi32(0x003F03F0)),
                                         _mm256_set1_epi32(0x01000010));
  const __m256i index = _mm256_or_si256(even, odd);

  // Each range of the alphabet is the index plus a constant: 0..25 'A',
  // 26..51 'a', 52..61 '0', then '+' and '/'. Classify into 0 (0..25),
  // 1 (26..51), 2..11 (digits), 12 ('+'), 13 ('/').
  const __m256i range = _mm256_sub_epi8(_mm256_subs_epu8(index, _mm256_set1_epi8(51)),
                                        _mm256_cmpgt_epi8(index, _mm256_set1_epi8(25)));
  const __m256i shift =
      _mm256_shuffle_epi8(Repeat(_mm_setr_epi8('A', 'a' - 26, '0' - 52, '0' - 52, '0' - 52,
                                               '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                               '0' - 52, '0' - 52, '+' - 62, '/' - 63, 0, 0)),
                          range);
  return _mm256_add_epi8(index, shift);
}

// Writes 32 characters as bytes or, widened in registers, as UTF-16 code
// units. A streaming store, to a 32-byte aligned address, goes to memory
// without first reading the cache line it fills.
template <bool stream>
void StoreText(std::uint8_t* dst, __m256i text) {
  if constexpr (stream) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst), text);
  } else {
    Store(dst, text);
  }
}
template <bool stream>
void StoreText(char16_t* dst, __m256i text) {
  StoreText<stream>(reinterpret_cast<std::uint8_t*>(dst),
                    _mm256_cvtepu8_epi16(_mm256_castsi256_si128(text)));
  StoreText<stream>(reinterpret_cast<std::uint8_t*>(dst + 16),
                    _mm256_cvtepu8_epi16(_mm256_extracti128_si256(text, 1)));
}

// Beyond this many bytes of output the result would not stay in the caches
// anyway: the kernels stream it to memory where that is faster (LargeStores.h).
constexpr std::size_t kStreamAbove = std::size_t{16} << 20;

// Encodes `groups` (8 or more) into `dst`, 8 groups a block. The blocks in
// between are read with one load each, the first and the last inside the
// input; the last block ends where the input ends, so it may write again
// characters already written. On long inputs the blocks after the first
// start where their output is 32-byte aligned, when a whole number of groups
// gets there, as `stream` needs and any store gains from (a store across two
// cache lines costs two); on short ones the block written again would cost
// more than that saves.
constexpr std::size_t kAlignAbove = 1024;  // groups

template <bool stream, class Unit>
void EncodeBlocks(const std::uint8_t* src, std::size_t groups, Unit* dst) {
  const std::uint8_t* const last_src = src + (groups - 8) * 3;
  Unit* const last_dst = dst + (groups - 8) * 4;
  StoreText<false>(dst, EncodeBlock(LoadInside(src), SpreadInside()));
  std::size_t step = 8;
  const std::size_t misaligned = reinterpret_cast<std::uintptr_t>(dst) % 32;
  if (groups >= kAlignAbove && misaligned % (4 * sizeof(Unit)) == 0 && misaligned > 0) {
    step = (32 - misaligned) / (4 * sizeof(Unit));
    if (step == 1) {  // the next block reads 4 bytes before it
      StoreText<false>(dst + 4, EncodeBlock(LoadInside(src + 3), SpreadInside()));
      step = 9;
    }
  }
  src += 3 * step, dst += 4 * step, groups -= step;
  // Independent blocks a round, each round's input loaded during the round
  // before it, so that the encoding never waits for a load; then one block at
  // a time while 28 bytes are left to read. The loop takes two rounds, the
  // loads of each into the registers the other has just used: held over in
  // one set, the loads would cost a register copy a block, an eleventh more
  // work on processors that do not rename the copies away.
  constexpr std::size_t kRound = sizeof(Unit) == 1 ? 3 : 4;
  if (groups >= 3 * 8 * kRound + 2) {
    __m256i first[kRound], second[kRound];
    for (std::size_t i = 0; i < kRound; ++i) first[i] = LoadAround(src + 24 * i);
    for (; groups >= 3 * 8 * kRound + 2;
         groups -= 16 * kRound, src += 48 * kRound, dst += 64 * kRound) {
      for (std::size_t i = 0; i < kRound; ++i) second[i] = LoadAround(src + 24 * (kRound + i));
      for (std::size_t i = 0; i < kRound; ++i)
        StoreText<stream>(dst + 32 * i, EncodeBlock(first[i], SpreadAround()));
      for (std::size_t i = 0; i < kRound; ++i) first[i] = LoadAround(src + 24 * (2 * kRound + i));
      for (std::size_t i = 0; i < kRound; ++i)
        StoreText<stream>(dst + 32 * (kRound + i), EncodeBlock(second[i], SpreadAround()));
    }
  }
  for (; groups >= 10; groups -= 8, src += 24, dst += 32) {
    StoreText<stream>(dst, EncodeBlock(LoadAround(src), SpreadAround()));
  }
  if (groups > 8) {
    StoreText<false>(dst, EncodeBlock(LoadInside(src), SpreadInside()));
    groups -= 8;
  }
  if (groups > 0) StoreText<false>(last_dst, EncodeBlock(LoadInside(last_src), SpreadInside()));
  if constexpr (stream) _mm_sfence();  // streamed stores ordered before any later store
}

// Each road's choice between streamed and plain stores for large outputs.
template <class Unit>
LargeStores encoder_stores;
template <class Unit>
LargeStores decoder_stores;

// Codes a large output through `stores`, which calls back through a plain
// function pointer: `code(first, count, stream)` codes groups
// [first, first + count), `stream` a std::bool_constant.
template <class Code>
void CodeLarge(LargeStores& stores, std::size_t groups, std::size_t bytes_per_group, Code code) {
  const CodeSlice slice = [](void* context, std::size_t first, std::size_t count, StoreMode mode) {
    const Code& code = *static_cast<const Code*>(context);
    if (mode == StoreMode::kStreamed) return code(first, count, std::true_type{});
    code(first, count, std::false_type{});
  };
  stores.Code(groups, bytes_per_group, slice, &code);
}

template <class Unit>
void EncodeAny(const std::uint8_t* src, std::size_t groups, Unit* dst) {
  const bool large = groups * 4 * sizeof(Unit) > kStreamAbove &&
                     reinterpret_cast<std::uintptr_t>(dst) % (4 * sizeof(Unit)) == 0;
  if (!large) return EncodeBlocks<false>(src, groups, dst);
  CodeLarge(encoder_stores<Unit>, groups, 4 * sizeof(Unit),
            [src, dst](std::size_t first, std::size_t count, auto stream) {
              EncodeBlocks<stream()>(src + 3 * first, count, dst + 4 * first);
            });
}

// 32 characters into 8 groups: each lane's 12 bytes in its low 12 bytes.
[[gnu::always_inline]] inline __m256i DecodeLanes(__m256i in) {
  // Within each high nibble the alphabet's bytes run in one piece, and each
  // high nibble's constant moves the byte onto a window whose bytes, and
  // only those, have their top bit set: the piece ends at 0xFF ('0'..'9',
  // 'P'..'Z', 'p'..'z') or starts at 0x80 ('+', 'A'..'O', 'a'..'o'). Past '+'
  // the window also takes ',' '-' '.' '/': their values come to 63 and more,
  // and the cap at 63 gives each the value 63 it should have. Every other
  // byte, 128 and above too, lands below the window and gets 63, the value
  // of every byte outside the alphabet.
  const __m256i high = _mm256_and_si256(_mm256_srli_epi32(in, 4), _mm256_set1_epi8(0x0F));
  const __m256i window = _mm256_add_epi8(
      in, _mm256_shuffle_epi8(
              Repeat(_mm_setr_epi8(0, 0, 0x80 - '+', char(0xFF - '9'), 0x80 - 'A', char(0xFF - 'Z'),
                                   0x80 - 'a', char(0xFF - 'z'), char(0x80), 0x70, 0x60, 0x50, 0x40,
                                   0x30, 0x20, 0x10)),
              high));
  // Inside the alphabet the value is the byte plus a constant of its high nibble.
  const __m256i shift =
      _mm256_shuffle_epi8(Repeat(_mm_setr_epi8(0, 0, 62 - '+', 52 - '0', -'A', -'A', 26 - 'a',
                                               26 - 'a', 0, 0, 0, 0, 0, 0, 0, 0)),
                          high);
  const __m256i sixty_three = _mm256_set1_epi8(63);
  const __m256i value = _mm256_blendv_epi8(
      sixty_three, _mm256_min_epu8(_mm256_add_epi8(in, shift), sixty_three), window);

  // Join the four 6-bit values of a group into 24 bits, then keep three bytes
  // of each dword, most significant first.
  const __m256i pairs = _mm256_maddubs_epi16(value, _mm256_set1_epi32(0x01400140));
  const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
  return _mm256_shuffle_epi8(
      words, Repeat(_mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)));
}

// 32 characters into 24 bytes, in the low 24 bytes.
[[gnu::always_inline]] inline __m256i DecodeBlock(__m256i in) {
  return _mm256_permutevar8x32_epi32(DecodeLanes(in), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}

// Exactly the block's 24 bytes.
void StoreInside(std::uint8_t* dst, __m256i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(bytes));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(bytes, 1));
}

// Decodes 4 blocks, 128 characters, into 96 bytes as three whole 32-byte
// stores: each block's two lanes of 12 bytes are moved to where its bytes fall
// among the three, then neighbours are blended.
template <class Unit, class Read>
void StreamFourBlocks(const Unit* src, std::uint8_t* dst, Read read) {
  const __m256i first = _mm256_permutevar8x32_epi32(DecodeLanes(read(src)),
                                                    _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
  const __m256i second = _mm256_permutevar8x32_epi32(DecodeLanes(read(src + 32)),
                                                     _mm256_setr_epi32(2, 4, 5, 6, 3, 7, 0, 1));
  const __m256i third = _mm256_permutevar8x32_epi32(DecodeLanes(read(src + 64)),
                                                    _mm256_setr_epi32(5, 6, 3, 7, 0, 1, 2, 4));
  const __m256i fourth = _mm256_permutevar8x32_epi32(DecodeLanes(read(src + 96)),
                                                     _mm256_setr_epi32(3, 7, 0, 1, 2, 4, 5, 6));
  StoreText<true>(dst, _mm256_blend_epi32(first, second, 0xC0));
  StoreText<true>(dst + 32, _mm256_blend_epi32(second, third, 0xF0));
  StoreText<true>(dst + 64, _mm256_blend_epi32(third, fourth, 0xFC));
}

// Decodes `groups` (8 or more) from `src`, taking each block of 32 characters
// from `read(src)`. A block writes 32 bytes to deliver 24 while the output has
// room; the last block ends where the output ends, so it may write again
// bytes already written. With `stream` the output is streamed to memory
// from where it is 32-byte aligned, four blocks at a time, so that no stream
// store overlaps another.
template <bool stream, class Unit, class Read>
void DecodeBlocks(const Unit* src, std::size_t groups, std::uint8_t* dst, Read read) {
  const Unit* const last_src = src + (groups - 8) * 4;
  std::uint8_t* const last_dst = dst + (groups - 8) * 3;
  if constexpr (stream) {
    // 3 * 11 = 1 (mod 32): this many groups bring the output to a 32-byte
    // boundary, decoded a block at a time first.
    const std::size_t to_boundary = (32 - reinterpret_cast<std::uintptr_t>(dst) % 32) * 11 % 32;
    for (std::size_t done = 0; done < to_boundary; done += 8)
      Store(dst + 3 * done, DecodeBlock(read(src + 4 * done)));
    src += 4 * to_boundary, dst += 3 * to_boundary, groups -= to_boundary;
    for (; groups >= 35; groups -= 32, src += 128, dst += 96) StreamFourBlocks(src, dst, read);
    _mm_sfence();  // streamed stores ordered before any later store
  }
  for (; groups >= 19; groups -= 16, src += 64, dst += 48) {
    const __m256i first = DecodeBlock(read(src));
    const __m256i second = DecodeBlock(read(src + 32));
    Store(dst, first);
    Store(dst + 24, second);
  }
  for (; groups >= 11; groups -= 8, src += 32, dst += 24) Store(dst, DecodeBlock(read(src)));
  if (groups > 8) {
    StoreInside(dst, DecodeBlock(read(src)));
    groups -= 8;
  }
  if (groups > 0) StoreInside(last_dst, DecodeBlock(read(last_src)));
}

template <class Unit, class Read>
void DecodeAny(const Unit* src, std::size_t groups, std::uint8_t* dst, Read read) {
  if (groups * 3 <= kStreamAbove) return DecodeBlocks<false>(src, groups, dst, read);
  CodeLarge(decoder_stores<Unit>, groups, 3,
            [src, dst, read](std::size_t first, std::size_t count, auto stream) {
              DecodeBlocks<stream()>(src + 4 * first, count, dst + 3 * first, read);
            });
}

// Narrowed with saturation: units above 255 become 255 and those of 0x8000
// and above 0, both outside the alphabet like the "?" the 8-bit encoding
// makes of them, so each decodes as 63 all the same.
__m256i ReadUnits(const char16_t* src) {
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(Load(src), Load(src + 16)), 0xD8);
}

}  // namespace

void EncodeAvx2(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* alphabet) {
  if (groups < 8 || !IsBase64AlphabetHere(alphabet))
    return EncodeScalar(src, groups, dst, alphabet);
  EncodeAny(src, groups, dst);
}

void DecodeAvx2(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* values) {
  if (groups < 8 || !IsBase64ValuesHere(values)) return DecodeScalar(src, groups, dst, values);
  DecodeAny(src, groups, dst, [](const std::uint8_t* in) { return Load(in); });
}

void EncodeAvx2Utf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                     const std::uint8_t* alphabet) {
  if (groups < 8 || !IsBase64AlphabetHere(alphabet)) {
    return EncodeScalarUtf16(src, groups, dst, alphabet);
  }
  EncodeAny(src, groups, dst);
}

void DecodeAvx2Utf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                     const std::uint8_t* values) {
  if (groups < 8 || !IsBase64ValuesHere(values)) return DecodeScalarUtf16(src, groups, dst, values);
  DecodeAny(src, groups, dst, ReadUnits);
}

}  // namespace coder::kernels
