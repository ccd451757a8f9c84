// AVX2 kernel for the Base64 alphabet. The only file built with -mavx2: it
// defines nothing but its entry points and internal helpers, so no inline
// function compiled here can stand in for one used elsewhere.
#include <immintrin.h>

#include "ScalarKernel.h"
#include "SimdKernels.h"

namespace coder::kernels {
namespace {

__m256i Repeat(__m128i lane) { return _mm256_broadcastsi128_si256(lane); }

// The 24 bytes of 8 groups, 12 in each lane. It reads 28 bytes (two lanes of
// 16 starting 12 apart) to use 24.
__m256i LoadLanes(const std::uint8_t* src) {
  return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
}

// 24 bytes into 32 characters. Each lane holds 12 bytes (four groups).
__m256i EncodeLanes(__m256i in) {
  // Every group s0 s1 s2 becomes the dword bytes s1 s0 s2 s1, so that the
  // word s0:s1 holds the first two 6-bit fields and the word s1:s2 the last two.
  const __m256i spread = _mm256_shuffle_epi8(
      in, Repeat(_mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10)));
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

// 32 characters into 8 groups: each lane's 12 bytes in its low 12 bytes.
__m256i DecodeLanes(__m256i in) {
  // A byte is in the alphabet when the class bits of its high nibble meet
  // those of its low nibble: '+' (high 2, low B), digits (3, 0..9), 'A'..'O'
  // and 'a'..'o' (4 and 6, 1..F), 'P'..'Z' and 'p'..'z' (5 and 7, 0..A).
  // A byte of 128 or above finds no bits: the shuffle yields 0 for it. '/' is
  // left out on purpose: its value 63 is the one every other byte gets.
  const __m256i high = _mm256_and_si256(_mm256_srli_epi32(in, 4), _mm256_set1_epi8(0x0F));
  const __m256i high_class = _mm256_shuffle_epi8(
      Repeat(_mm_setr_epi8(0, 0, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0)), high);
  const __m256i low_class =
      _mm256_shuffle_epi8(Repeat(_mm_setr_epi8(0xA, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE,
                                               0xC, 0x5, 0x4, 0x4, 0x4, 0x4)),
                          in);
  const __m256i outside =
      _mm256_cmpeq_epi8(_mm256_and_si256(high_class, low_class), _mm256_setzero_si256());
  // Inside the alphabet the value is the byte plus a constant of its high nibble.
  const __m256i shift =
      _mm256_shuffle_epi8(Repeat(_mm_setr_epi8(0, 0, 62 - '+', 52 - '0', -'A', -'A', 26 - 'a',
                                               26 - 'a', 0, 0, 0, 0, 0, 0, 0, 0)),
                          high);
  const __m256i value =
      _mm256_blendv_epi8(_mm256_add_epi8(in, shift), _mm256_set1_epi8(63), outside);

  // Join the four 6-bit values of a group into 24 bits, then keep three bytes
  // of each dword, most significant first.
  const __m256i pairs = _mm256_maddubs_epi16(value, _mm256_set1_epi32(0x01400140));
  const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
  return _mm256_shuffle_epi8(
      words, Repeat(_mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)));
}

}  // namespace

void EncodeAvx2(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* alphabet) {
  if (IsBase64Alphabet(alphabet)) {
    for (; groups >= 10; groups -= 8, src += 24, dst += 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), EncodeLanes(LoadLanes(src)));
    }
  }
  EncodeScalar(src, groups, dst, alphabet);
}

void DecodeAvx2(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                const std::uint8_t* values) {
  if (IsBase64Values(values)) {
    // A block writes 32 bytes to deliver 24, so it needs 11 groups of room.
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    for (; groups >= 11; groups -= 8, src += 32, dst += 24) {
      const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                          _mm256_permutevar8x32_epi32(DecodeLanes(in), join));
    }
  }
  DecodeScalar(src, groups, dst, values);
}

void EncodeAvx2Utf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                     const std::uint8_t* alphabet) {
  if (IsBase64Alphabet(alphabet)) {
    for (; groups >= 10; groups -= 8, src += 24, dst += 32) {
      const __m256i text = EncodeLanes(LoadLanes(src));
      // Widened in registers: each character becomes its code unit.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                          _mm256_cvtepu8_epi16(_mm256_castsi256_si128(text)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 16),
                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(text, 1)));
    }
  }
  EncodeScalarUtf16(src, groups, dst, alphabet);
}

void DecodeAvx2Utf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                     const std::uint8_t* values) {
  if (IsBase64Values(values)) {
    // Narrowed with saturation: units above 255 become 255 and those of 0x8000
    // and above 0, both outside the alphabet like the "?" the 8-bit encoding
    // makes of them, so each decodes as 63 all the same.
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    for (; groups >= 11; groups -= 8, src += 32, dst += 24) {
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 16));
      const __m256i in = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                          _mm256_permutevar8x32_epi32(DecodeLanes(in), join));
    }
  }
  DecodeScalarUtf16(src, groups, dst, values);
}

}  // namespace coder::kernels
