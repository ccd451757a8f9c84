// AVX-512 VBMI kernel: the byte permutes look up the whole alphabet (64
// entries) or the whole value table (128 entries) from registers, so it
// serves any alphabet. The only file built with the AVX-512 flags: it defines
// nothing but its entry points and internal helpers, so no inline function
// compiled here can stand in for one used elsewhere.
#include <immintrin.h>

#include <type_traits>

#include "SimdKernels.h"

namespace coder::kernels {
namespace {

struct alignas(64) Bytes64 {
  std::uint8_t b[64];
};

// Where the main loops' permutes take each byte from. The encode loop loads
// 192 bytes as three registers and builds four blocks of 16 groups, block k
// starting at byte 48k: block 0 from the first register, 1 from the first
// and second, 2 from the second and third, 3 from the third. Within a block,
// group g becomes the dword bytes s1 s0 s2 s1 (see Fields).
constexpr Bytes64 SpreadFrom(unsigned first) {
  Bytes64 t{};
  constexpr unsigned kOrder[4] = {1, 0, 2, 1};
  for (unsigned i = 0; i < 64; ++i)
    t.b[i] = static_cast<std::uint8_t>(first + 3 * (i / 4) + kOrder[i % 4]);
  return t;
}
constexpr Bytes64 kSpread[4] = {SpreadFrom(0), SpreadFrom(48), SpreadFrom(32), SpreadFrom(16)};

// The decode loop turns four input registers into dwords holding 24 bits
// each and gathers them into three full output registers, register r from
// dword registers r and r+1. The first one, on a single register, also
// compacts the 16 groups of a part block.
constexpr Bytes64 GatherFrom(unsigned r) {
  Bytes64 t{};
  for (unsigned i = 0; i < 64; ++i) {
    const unsigned group = (64 * r + i) / 3, byte = 2 - (64 * r + i) % 3;
    t.b[i] = static_cast<std::uint8_t>((group / 16 - r) * 64 + 4 * (group % 16) + byte);
  }
  return t;
}
constexpr Bytes64 kGather[3] = {GatherFrom(0), GatherFrom(1), GatherFrom(2)};

constexpr Bytes64 Ascending() {
  Bytes64 t{};
  for (unsigned i = 0; i < 64; ++i) t.b[i] = static_cast<std::uint8_t>(i);
  return t;
}
constexpr Bytes64 kAscending = Ascending();

__m512i Load(const Bytes64& t) { return _mm512_load_si512(t.b); }

__mmask64 FirstBytes(std::size_t n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }
__mmask32 FirstUnits(std::size_t n) { return n >= 32 ? ~__mmask32{0} : (__mmask32{1} << n) - 1; }

// The zero-masking forms with every lane kept compile to the plain
// instructions; GCC 12 warns about the undefined pass-through of the others.
constexpr __mmask64 kAll = ~__mmask64{0};

__m512i Permute(__m512i index, __m512i table) {
  return _mm512_maskz_permutexvar_epi8(kAll, index, table);
}

template <bool kStream>
void Store(void* dst, __m512i v) {
  if constexpr (kStream) {
    _mm512_stream_si512(static_cast<__m512i*>(dst), v);
  } else {
    _mm512_storeu_si512(dst, v);
  }
}

// Widening by a byte permute that zeroes every high byte: character i of
// the register goes to code unit i - `first`.
constexpr Bytes64 WidenFrom(unsigned first) {
  Bytes64 t{};
  for (unsigned i = 0; i < 64; ++i) t.b[i] = static_cast<std::uint8_t>(first + i / 2);
  return t;
}
constexpr Bytes64 kWiden[2] = {WidenFrom(0), WidenFrom(32)};
constexpr __mmask64 kLowBytes = 0x5555555555555555;

// 64 code units as the bytes the 8-bit text encoding makes of them: a unit
// up to 255 its own code, any other "?".
__m512i Narrow(__m512i first, __m512i last) {
  const __m512i highest = _mm512_set1_epi16(0xFF), question = _mm512_set1_epi16('?');
  first = _mm512_mask_mov_epi16(first, _mm512_cmpgt_epu16_mask(first, highest), question);
  last = _mm512_mask_mov_epi16(last, _mm512_cmpgt_epu16_mask(last, highest), question);
  // The pack interleaves the two by 128-bit lanes; the permute restores the order.
  return _mm512_maskz_permutexvar_epi64(0xFF, _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7),
                                        _mm512_packus_epi16(first, last));
}

// The alphabet indices (low 6 bits count) of a block spread as s1 s0 s2 s1 per dword: the
// fields sit at bits 10, 4, 22 and 16 of each dword.
__m512i Fields(__m512i spread) {
  return _mm512_maskz_multishift_epi64_epi8(kAll, _mm512_set1_epi64(0x3036242A1016040A), spread);
}

// 16 groups of three bytes into 64 characters; 64 groups at once from three
// loads, or a part of at most 16 with masked loads and stores.
class Encoder {
 public:
  static constexpr std::size_t kIn = 3, kOut = 4;

  explicit Encoder(const std::uint8_t* alphabet)
      : alphabet_(_mm512_loadu_si512(alphabet)),
        spread_{Load(kSpread[0]), Load(kSpread[1]), Load(kSpread[2]), Load(kSpread[3])},
        widen_{Load(kWiden[0]), Load(kWiden[1])} {}

  template <bool kStream>
  void Block(const std::uint8_t* src, std::uint8_t* dst) const {
    Texts(src, [dst](std::size_t k, __m512i text) { Store<kStream>(dst + 64 * k, text); });
  }

  template <bool kStream>
  void Block(const std::uint8_t* src, char16_t* dst) const {
    Texts(src, [this, dst](std::size_t k, __m512i text) {
      Store<kStream>(dst + 64 * k, WidenFirst(text));
      Store<kStream>(dst + 64 * k + 32, WidenLast(text));
    });
  }

  void Part(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst) const {
    _mm512_mask_storeu_epi8(dst, FirstBytes(4 * groups), PartText(src, groups));
  }

  void Part(const std::uint8_t* src, std::size_t groups, char16_t* dst) const {
    const __m512i text = PartText(src, groups);
    const std::size_t units = 4 * groups;
    _mm512_mask_storeu_epi16(dst, FirstUnits(units), WidenFirst(text));
    if (units > 32) _mm512_mask_storeu_epi16(dst + 32, FirstUnits(units - 32), WidenLast(text));
  }

 private:
  // The four registers of 64 characters that the 64 groups at `src` make,
  // handed to `put` in order.
  template <typename Put>
  void Texts(const std::uint8_t* src, Put put) const {
    const __m512i a = _mm512_loadu_si512(src);
    const __m512i b = _mm512_loadu_si512(src + 64);
    const __m512i c = _mm512_loadu_si512(src + 128);
    put(0, Encode(Permute(spread_[0], a)));
    put(1, Encode(_mm512_permutex2var_epi8(a, spread_[1], b)));
    put(2, Encode(_mm512_permutex2var_epi8(b, spread_[2], c)));
    put(3, Encode(Permute(spread_[3], c)));
  }

  __m512i PartText(const std::uint8_t* src, std::size_t groups) const {
    return Encode(Permute(spread_[0], _mm512_maskz_loadu_epi8(FirstBytes(3 * groups), src)));
  }

  __m512i Encode(__m512i spread) const { return Permute(Fields(spread), alphabet_); }

  // The first and the last 32 of 64 characters as UTF-16 code units.
  __m512i WidenFirst(__m512i text) const {
    return _mm512_maskz_permutexvar_epi8(kLowBytes, widen_[0], text);
  }
  __m512i WidenLast(__m512i text) const {
    return _mm512_maskz_permutexvar_epi8(kLowBytes, widen_[1], text);
  }

  __m512i alphabet_;
  __m512i spread_[4];
  __m512i widen_[2];
};

// 64 characters into 16 groups of three bytes; 64 groups at once into three
// stores, or a part of at most 16 with masked loads and stores.
class Decoder {
 public:
  static constexpr std::size_t kIn = 4, kOut = 3;

  // Only the low 6 bits of a value count.
  explicit Decoder(const std::uint8_t* values)
      : low_values_(_mm512_and_si512(_mm512_loadu_si512(values), _mm512_set1_epi8(63))),
        high_values_(_mm512_and_si512(_mm512_loadu_si512(values + 64), _mm512_set1_epi8(63))),
        gather_{Load(kGather[0]), Load(kGather[1]), Load(kGather[2])} {}

  template <bool kStream>
  void Block(const std::uint8_t* src, std::uint8_t* dst) const {
    Gather<kStream>(dst, Decode(_mm512_loadu_si512(src)), Decode(_mm512_loadu_si512(src + 64)),
                    Decode(_mm512_loadu_si512(src + 128)), Decode(_mm512_loadu_si512(src + 192)));
  }

  template <bool kStream>
  void Block(const char16_t* src, std::uint8_t* dst) const {
    const auto bytes = [src](std::size_t k) {
      return Narrow(_mm512_loadu_si512(src + 64 * k), _mm512_loadu_si512(src + 64 * k + 32));
    };
    Gather<kStream>(dst, Decode(bytes(0)), Decode(bytes(1)), Decode(bytes(2)), Decode(bytes(3)));
  }

  // The same block from the five cache lines it touches, the first at `line`,
  // `join` picking each register's bytes from two of them (LineJoin).
  template <bool kStream>
  void Block(const std::uint8_t* line, __m512i join, std::uint8_t* dst) const {
    const auto lines = [line](std::size_t k) { return _mm512_load_si512(line + 64 * k); };
    const __m512i l0 = lines(0), l1 = lines(1), l2 = lines(2), l3 = lines(3), l4 = lines(4);
    Gather<kStream>(dst, Decode(_mm512_permutex2var_epi8(l0, join, l1)),
                    Decode(_mm512_permutex2var_epi8(l1, join, l2)),
                    Decode(_mm512_permutex2var_epi8(l2, join, l3)),
                    Decode(_mm512_permutex2var_epi8(l3, join, l4)));
  }

  void Part(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst) const {
    PartOut(groups, dst, _mm512_maskz_loadu_epi8(FirstBytes(4 * groups), src));
  }

  void Part(const char16_t* src, std::size_t groups, std::uint8_t* dst) const {
    const std::size_t units = 4 * groups;
    const __m512i first = _mm512_maskz_loadu_epi16(FirstUnits(units), src);
    const __m512i last =
        _mm512_maskz_loadu_epi16(FirstUnits(units > 32 ? units - 32 : 0), src + 32);
    PartOut(groups, dst, Narrow(first, last));
  }

 private:
  template <bool kStream>
  void Gather(std::uint8_t* dst, __m512i a, __m512i b, __m512i c, __m512i d) const {
    Store<kStream>(dst, _mm512_permutex2var_epi8(a, gather_[0], b));
    Store<kStream>(dst + 64, _mm512_permutex2var_epi8(b, gather_[1], c));
    Store<kStream>(dst + 128, _mm512_permutex2var_epi8(c, gather_[2], d));
  }

  void PartOut(std::size_t groups, std::uint8_t* dst, __m512i in) const {
    _mm512_mask_storeu_epi8(dst, FirstBytes(3 * groups), Permute(gather_[0], Decode(in)));
  }

  // 16 dwords of 24 bits each, most significant byte third. A byte of 128 or
  // above has the value 63; the table takes the low 7 bits of the others.
  __m512i Decode(__m512i in) const {
    const __m512i looked_up = _mm512_permutex2var_epi8(low_values_, in, high_values_);
    const __m512i value =
        _mm512_mask_mov_epi8(looked_up, _mm512_movepi8_mask(in), _mm512_set1_epi8(63));
    const __m512i pairs = _mm512_maddubs_epi16(value, _mm512_set1_epi32(0x01400140));
    return _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
  }

  __m512i low_values_, high_values_;
  __m512i gather_[3];
};

// An output this large would not stay in the caches anyway: it is streamed
// past them, which leaves them to the input and spares reading each line
// before it is written.
constexpr std::size_t kStreamFrom = std::size_t{8} << 20;

// How far into its cache line `p` points.
std::size_t LineOffset(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64; }

// How many groups of `size` output bytes bring `dst` to a cache line, if any do.
std::size_t GroupsToLine(const void* dst, std::size_t size) {
  for (std::size_t groups = 0; groups < 64; ++groups)
    if ((LineOffset(dst) + groups * size) % 64 == 0) return groups;
  return 64;
}

// While streaming, the input is fetched this far ahead of the loads: the
// hardware prefetcher alone leaves the memory bus idle part of the time.
constexpr std::size_t kFetchAhead = 1024;

// The decoder of a text of bytes gains from loads on cache lines, as a
// 64-byte load across two lines costs two. In the caches it starts its blocks
// where the text meets a line, off a line for the stores, which cost less
// there: a tenth to a fifth faster at 64 KiB, and a tenth slower at 1 KiB,
// where the part before costs more than it saves. Streaming, the stores must be on
// lines, and it reads whole lines instead and joins them in registers, one
// permute a register: a fifth faster at memory speed, where in the caches the
// permutes cost more than the split loads. `join` picks the 64 bytes that
// start `offset` bytes into the first of two lines.
template <typename Coder, typename Src>
constexpr bool kLoadsLines = (std::is_same_v<Coder, Decoder> && std::is_same_v<Src, std::uint8_t>);
constexpr std::size_t kLoadsOnLinesFrom = 1024;  // groups

__m512i LineJoin(std::size_t offset) {
  return _mm512_add_epi8(Load(kAscending), _mm512_set1_epi8(static_cast<char>(offset)));
}

// Source and destination hold bytes or UTF-16 code units; a group is
// Coder::kIn units of the one and Coder::kOut of the other.
template <typename Coder, typename Src, typename Dst>
void Run(const Coder& coder, const Src* src, std::size_t groups, Dst* dst) {
  const Src* const start = src;
  const auto parts = [&](std::size_t count) {
    while (count > 0) {
      const std::size_t n = count < 16 ? count : 16;
      coder.Part(src, n, dst);
      src += n * Coder::kIn, dst += n * Coder::kOut, groups -= n, count -= n;
    }
  };
  // Whole blocks of 64 groups while `ahead` more input units follow, fetching those.
  const auto blocks = [&]<bool kStream>(std::size_t ahead) {
    constexpr std::size_t in = 64 * Coder::kIn, out = 64 * Coder::kOut;
    [[maybe_unused]] const std::size_t offset = LineOffset(src);
    [[maybe_unused]] const __m512i join = LineJoin(offset);
    for (; groups * Coder::kIn >= in + ahead; groups -= 64, src += in, dst += out) {
      for (std::size_t line = 0; ahead > 0 && line < in * sizeof(Src); line += 64)
        _mm_prefetch(reinterpret_cast<const char*>(src + ahead) + line, _MM_HINT_T0);
      if constexpr (kStream && kLoadsLines<Coder, Src>) {
        // The lines a block touches are all input from the second block on,
        // while a line follows the block.
        if (offset != 0 && src - start >= 64 && ahead >= 64) {
          coder.template Block<kStream>(src - offset, join, dst);
          continue;
        }
      }
      coder.template Block<kStream>(src, dst);
    }
  };
  // Only for a large output: the search costs a short one dear.
  const bool large = groups * Coder::kOut * sizeof(Dst) >= kStreamFrom;
  const std::size_t to_line = large ? GroupsToLine(dst, Coder::kOut * sizeof(Dst)) : 64;
  if (to_line < 64) {
    parts(to_line);
    blocks.template operator()<true>(kFetchAhead / sizeof(Src));
    blocks.template operator()<true>(0);
    _mm_sfence();  // streamed stores are weakly ordered
  } else {
    if constexpr (kLoadsLines<Coder, Src>) {
      const std::size_t offset = LineOffset(src);
      if (groups >= kLoadsOnLinesFrom && offset % 4 == 0 && offset != 0) parts((64 - offset) / 4);
    }
    blocks.template operator()<false>(0);
  }
  parts(groups);
}

}  // namespace

void EncodeAvx512(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* alphabet) {
  Run(Encoder(alphabet), src, groups, dst);
}

void DecodeAvx512(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                  const std::uint8_t* values) {
  Run(Decoder(values), src, groups, dst);
}

void EncodeAvx512Utf16(const std::uint8_t* src, std::size_t groups, char16_t* dst,
                       const std::uint8_t* alphabet) {
  Run(Encoder(alphabet), src, groups, dst);
}

void DecodeAvx512Utf16(const char16_t* src, std::size_t groups, std::uint8_t* dst,
                       const std::uint8_t* values) {
  Run(Decoder(values), src, groups, dst);
}

}  // namespace coder::kernels
