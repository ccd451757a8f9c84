// The kernel under test (Active()) must compute exactly what the scalar
// kernel computes, for any bytes, alphabet and value table, at every length,
// and touch no byte outside its input, output and table. Its UTF-16 forms
// must give the scalar kernel's 8-bit results: the encoded bytes widened to
// code units, and the bytes decoded from the code units' 8-bit bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "coder/kernels/Kernels.h"
#include "coder/kernels/ScalarKernel.h"
#include "tests/support/Base64Rules.h"
#include "tests/support/Pages.h"

namespace coder::kernels {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Units = std::vector<char16_t>;

// A buffer between two inaccessible pages, flush against one of them, so
// that an access past that end faults.
class Guarded {
 public:
  enum Side { kAgainstEnd, kAgainstStart };

  Guarded(std::size_t size, Side side) : size_(size) {
    const std::size_t page = test::PageSize();
    const std::size_t inner = (size_ + page - 1) / page * page;
    length_ = inner + 2 * page;
    void* base = test::ReserveInaccessiblePages(length_);
    if (base == nullptr) throw std::bad_alloc();
    base_ = static_cast<std::uint8_t*>(base);
    if (inner > 0 && !test::OpenPages(base_ + page, inner)) {
      throw std::bad_alloc();
    }
    data_ = base_ + page + (side == kAgainstEnd ? inner - size_ : 0);
  }
  Guarded(std::span<const std::uint8_t> bytes, Side side) : Guarded(bytes.size(), side) {
    if (size_ > 0) std::memcpy(data_, bytes.data(), size_);
  }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  ~Guarded() { test::ReleasePages(base_, length_); }

  std::uint8_t* data() const { return data_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  std::size_t size_;
  std::size_t length_;
  std::uint8_t* base_;
  std::uint8_t* data_;
};

Bytes Random(std::size_t size, std::mt19937& rng) {
  Bytes b(size);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Code units with a random low byte and a high byte that makes them ASCII,
// Latin-1, or no Latin-1 character at all (a letter or "?" plus 256, CJK,
// surrogates, the top of the range), which the 8-bit rule turns into "?".
Units RandomUnits(std::size_t size, std::mt19937& rng) {
  static constexpr char16_t kHigh[] = {0x00, 0x00, 0x00, 0x01, 0x4E, 0xD8, 0xDC, 0xFF};
  Units units(size);
  for (auto& u : units) u = static_cast<char16_t>(kHigh[rng() % 8] << 8 | (rng() & 0xFF));
  return units;
}

std::span<const std::uint8_t> AsBytes(const Units& units) {
  return {reinterpret_cast<const std::uint8_t*>(units.data()), units.size() * sizeof(char16_t)};
}

// The values of an alphabet's bytes, 63 for any other byte.
Bytes ValuesOf(const Bytes& alphabet) {
  Bytes values(128, 63);
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    values[alphabet[i] & 0x7F] = static_cast<std::uint8_t>(i);
  return values;
}

struct Tables {
  std::string name;
  Bytes alphabet;  // 64 bytes
  Bytes values;    // 128 bytes
};

void PrintTo(const Tables& tables, std::ostream* os) { *os << tables.name; }

// The Base64 tables, which the kernels may specialise, and others, which they
// must serve all the same.
std::vector<Tables> AllTables() {
  std::mt19937 rng(7);
  const Bytes base64(kBase64Alphabet.begin(), kBase64Alphabet.end());
  const Bytes reversed(base64.rbegin(), base64.rend());
  Bytes shuffled = base64;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  Bytes marked(kBase64Values.begin(), kBase64Values.end());
  for (auto& v : marked) v |= 0xC0;  // the same low 6 bits, other high bits
  return {
      {"Base64", base64, Bytes(kBase64Values.begin(), kBase64Values.end())},
      {"Reversed", reversed, ValuesOf(reversed)},
      {"Shuffled", shuffled, ValuesOf(shuffled)},
      {"MarkedValues", base64, marked},
      {"AnyBytes", Random(64, rng), Random(128, rng)},
  };
}

enum Direction { kEncode, kDecode };

void Run(const Kernel& kernel, Direction direction, const std::uint8_t* src, std::size_t groups,
         std::uint8_t* dst, const std::uint8_t* table) {
  (direction == kEncode ? kernel.encode : kernel.decode)(src, groups, dst, table);
}

// Codes the whole groups of `in` with the kernel under test, each buffer
// guarded on either side, and expects what the scalar kernel gives.
void ExpectLikeScalar(Direction direction, const Bytes& in, const Tables& tables) {
  const bool encode = direction == kEncode;
  const std::size_t groups = in.size() / (encode ? 3 : 4);
  const Bytes& table = encode ? tables.alphabet : tables.values;
  Bytes expected(groups * (encode ? 4 : 3));
  Run(Scalar(), direction, in.data(), groups, expected.data(), table.data());
  for (const Guarded::Side side : {Guarded::kAgainstEnd, Guarded::kAgainstStart}) {
    const Guarded src(in, side), dst(expected.size(), side), guarded_table(table, side);
    Run(Active(), direction, src.data(), groups, dst.data(), guarded_table.data());
    const auto got = dst.bytes();
    const auto alike = std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    EXPECT_EQ(alike, std::ssize(got))
        << (encode ? "encode" : "decode") << " of " << groups << " groups, tables " << tables.name
        << ", flush against the " << (side == Guarded::kAgainstEnd ? "end" : "start");
  }
}

// The encoder's UTF-16 form: the scalar kernel's bytes as code units.
void ExpectUtf16EncodeLikeScalar(const Bytes& in, const Tables& tables) {
  const std::size_t groups = in.size() / 3;
  Bytes text(groups * 4);
  Scalar().encode(in.data(), groups, text.data(), tables.alphabet.data());
  const Units expected(text.begin(), text.end());
  for (const Guarded::Side side : {Guarded::kAgainstEnd, Guarded::kAgainstStart}) {
    const Guarded src(in, side), dst(AsBytes(expected).size(), side);
    const Guarded guarded_table(tables.alphabet, side);
    Active().encode_utf16(src.data(), groups, reinterpret_cast<char16_t*>(dst.data()),
                          guarded_table.data());
    const auto got = dst.bytes();
    const auto alike =
        std::mismatch(got.begin(), got.end(), AsBytes(expected).begin()).first - got.begin();
    EXPECT_EQ(alike / 2, std::ssize(expected))
        << "UTF-16 encode of " << groups << " groups, tables " << tables.name
        << ", flush against the " << (side == Guarded::kAgainstEnd ? "end" : "start");
  }
}

// The decoder's UTF-16 form: what the scalar kernel decodes from the code
// units' 8-bit bytes.
void ExpectUtf16DecodeLikeScalar(const Units& in, const Tables& tables) {
  const std::size_t groups = in.size() / 4;
  Bytes expected(groups * 3);
  Scalar().decode(rules::EightBit({in.data(), in.size()}).data(), groups, expected.data(),
                  tables.values.data());
  for (const Guarded::Side side : {Guarded::kAgainstEnd, Guarded::kAgainstStart}) {
    const Guarded src(AsBytes(in), side), dst(expected.size(), side);
    const Guarded guarded_table(tables.values, side);
    Active().decode_utf16(reinterpret_cast<const char16_t*>(src.data()), groups, dst.data(),
                          guarded_table.data());
    const auto got = dst.bytes();
    const auto alike = std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    EXPECT_EQ(alike, std::ssize(got))
        << "UTF-16 decode of " << groups << " groups, tables " << tables.name
        << ", flush against the " << (side == Guarded::kAgainstEnd ? "end" : "start");
  }
}

class KernelTest : public testing::TestWithParam<Tables> {};

// Every length up to 300 groups, and every one of 8 lengths past 1024 groups,
// where a kernel may start to align its stores to the output.
TEST_P(KernelTest, EveryLength) {
  std::mt19937 rng(1);
  for (std::size_t groups = 0; groups <= 1032; groups = groups == 300 ? 1024 : groups + 1) {
    const Bytes data = Random(3 * groups, rng);
    ExpectLikeScalar(kEncode, data, GetParam());
    Bytes text(4 * groups);
    Scalar().encode(data.data(), groups, text.data(), GetParam().alphabet.data());
    ExpectLikeScalar(kDecode, text, GetParam());
    ExpectLikeScalar(kDecode, Random(4 * groups, rng), GetParam());
    ExpectUtf16EncodeLikeScalar(data, GetParam());
    ExpectUtf16DecodeLikeScalar(Units(text.begin(), text.end()), GetParam());
    ExpectUtf16DecodeLikeScalar(RandomUnits(4 * groups, rng), GetParam());
  }
}

// Each byte value at each offset of the largest block (256 bytes), then a
// tail: the bytes count up from a different start each time.
TEST_P(KernelTest, EveryByteAtEveryOffset) {
  for (unsigned start = 0; start < 256; ++start) {
    Bytes in(1200);
    std::iota(in.begin(), in.end(), static_cast<std::uint8_t>(start));
    ExpectLikeScalar(kEncode, in, GetParam());
    ExpectLikeScalar(kDecode, in, GetParam());
    ExpectUtf16EncodeLikeScalar(in, GetParam());
    ExpectUtf16DecodeLikeScalar(Units(in.begin(), in.end()), GetParam());
  }
}

// Every high byte with every low byte for the UTF-16 decoder: the units'
// low bytes count up from a different start for each high byte.
TEST_P(KernelTest, EveryCodeUnitHighByte) {
  for (unsigned high = 0; high < 256; ++high) {
    Units in(1200);
    for (std::size_t i = 0; i < in.size(); ++i)
      in[i] = static_cast<char16_t>(high << 8 | ((i + high) & 0xFF));
    ExpectUtf16DecodeLikeScalar(in, GetParam());
  }
}

TEST_P(KernelTest, RandomInputs) {
  std::mt19937 rng(2);
  std::uniform_int_distribution<std::size_t> size(0, 20000);
  for (int i = 0; i < 100; ++i) {
    const Bytes in = Random(size(rng), rng);
    ExpectLikeScalar(kEncode, in, GetParam());
    ExpectLikeScalar(kDecode, in, GetParam());
    ExpectUtf16EncodeLikeScalar(in, GetParam());
    ExpectUtf16DecodeLikeScalar(RandomUnits(in.size(), rng), GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, KernelTest, testing::ValuesIn(AllTables()),
                         [](const auto& info) { return info.param.name; });

TEST(KernelKnownTest, Base64Vectors) {
  struct Case {
    std::string_view data, text;
  };
  const Case cases[] = {
      {"", ""}, {"Man", "TWFu"}, {"foobar", "Zm9vYmFy"}, {"\xFF\xEF\xBE", "/+++"}};
  for (const auto& c : cases) {
    const std::size_t groups = c.data.size() / 3;
    Bytes text(4 * groups), data(3 * groups);
    Active().encode(Text(c.data).data(), groups, text.data(), kBase64Alphabet.data());
    EXPECT_EQ(text, Text(c.text));
    Active().decode(Text(c.text).data(), groups, data.data(), kBase64Values.data());
    EXPECT_EQ(data, Text(c.data));
    Units units(4 * groups);
    Active().encode_utf16(Text(c.data).data(), groups, units.data(), kBase64Alphabet.data());
    EXPECT_EQ(units, Units(c.text.begin(), c.text.end()));
    std::fill(data.begin(), data.end(), 0);
    Active().decode_utf16(units.data(), groups, data.data(), kBase64Values.data());
    EXPECT_EQ(data, Text(c.data));
  }
}

// Fill, line breaks, blanks, NUL and bytes of 128 and above all decode as 63:
// each one alone, and all of them mixed.
TEST(KernelKnownTest, BytesOutsideTheAlphabetAre63) {
  Bytes outside;
  for (int b = 0; b < 256; ++b) {
    if (std::find(kBase64Alphabet.begin(), kBase64Alphabet.end(), b) == kBase64Alphabet.end()) {
      outside.push_back(static_cast<std::uint8_t>(b));
    }
  }
  std::vector<Bytes> inputs;
  for (std::uint8_t b : outside) inputs.push_back(Bytes(1000, b));
  inputs.push_back(Bytes());
  for (int i = 0; i < 1000; ++i) inputs.back().push_back(outside[i % outside.size()]);
  for (const Bytes& in : inputs) {
    Bytes out(in.size() / 4 * 3);
    Active().decode(in.data(), in.size() / 4, out.data(), kBase64Values.data());
    EXPECT_EQ(out, Bytes(out.size(), 0xFF)) << "byte " << int{in[0]};
  }
  // As code units: the same bytes, and units above 255 whose low byte is a
  // character of the alphabet, which become "?".
  for (char16_t unit : {u'\u0141', u'\u012B', u'\u4E2D', char16_t{0xD83D}, u'\uFF41', u'\u8030'}) {
    const Units in(1000, unit);
    Bytes out(in.size() / 4 * 3);
    Active().decode_utf16(in.data(), in.size() / 4, out.data(), kBase64Values.data());
    EXPECT_EQ(out, Bytes(out.size(), 0xFF)) << "code unit " << int{unit};
  }
}

// Outputs of more than 16 MiB, which a kernel may stream past the caches, at
// a few alignments.
TEST(KernelKnownTest, LargeInputs) {
  std::mt19937 rng(3);
  const Tables base64 = AllTables().front();
  for (std::size_t extra = 0; extra < 2; ++extra) {
    ExpectLikeScalar(kEncode, Random(3 * (4'300'000 + extra), rng), base64);
    ExpectLikeScalar(kDecode, Random(4 * (5'700'000 + extra), rng), base64);
    ExpectUtf16EncodeLikeScalar(Random(3 * (2'200'000 + extra), rng), base64);
    ExpectUtf16DecodeLikeScalar(RandomUnits(4 * (5'700'000 + extra), rng), base64);
  }
}

// Large decodes whose text starts off a cache line while the output starts on
// one, text a kernel may read as whole lines. The text ends flush against a
// guard page, or a few bytes short of it, so that a read past it faults.
TEST(KernelKnownTest, LargeDecodesFromTextOffTheLines) {
  std::mt19937 rng(5);
  const Tables base64 = AllTables().front();
  struct Case {
    std::size_t groups, bytes_after;
    std::size_t line_offset;  // where the text starts in its cache line
  };
  for (const Case c : {Case{5'700'001, 0, 60}, Case{5'700'006, 0, 40}, Case{5'700'013, 0, 12},
                       Case{5'700'001, 3, 57}}) {
    const Bytes in = Random(4 * c.groups + c.bytes_after, rng);
    Bytes expected(3 * c.groups);
    Scalar().decode(in.data(), c.groups, expected.data(), base64.values.data());
    const Guarded src(in, Guarded::kAgainstEnd), dst(expected.size(), Guarded::kAgainstStart);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(src.data()) % 64, c.line_offset);
    Active().decode(src.data(), c.groups, dst.data(), base64.values.data());
    EXPECT_TRUE(std::ranges::equal(dst.bytes(), expected)) << c.groups << " groups";
  }
}

}  // namespace
}  // namespace coder::kernels
