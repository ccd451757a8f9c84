// The race among kernels: the fastest best run wins, a tie goes to the
// first candidate, the rounds take turns, and the real timer times the
// coding.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "coder/kernels/Race.h"
#include "coder/kernels/ScalarKernel.h"

namespace coder::kernels {
namespace {

using std::chrono::nanoseconds;

const Kernel kWide{"wide", nullptr, nullptr, nullptr, nullptr};
const Kernel kNarrow{"narrow", nullptr, nullptr, nullptr, nullptr};

// Answers each kernel's runs from its list of times, in turn, the last one
// repeated; keeps the order of the runs.
class ScriptedTimes {
 public:
  explicit ScriptedTimes(std::map<std::string_view, std::vector<int>> times)
      : times_(std::move(times)) {}

  TimeRun timer() {
    return [this](const Kernel& kernel) {
      runs_.emplace_back(kernel.name);
      const std::vector<int>& times = times_.at(kernel.name);
      const std::size_t n = next_[kernel.name]++;
      return nanoseconds(times[std::min(n, times.size() - 1)]);
    };
  }
  const std::vector<std::string>& runs() const { return runs_; }

 private:
  std::map<std::string_view, std::vector<int>> times_;
  std::map<std::string_view, std::size_t> next_;
  std::vector<std::string> runs_;
};

struct RaceCase {
  const char* what;
  std::vector<int> wide;  // the first run is the untimed one
  std::vector<int> narrow;
  std::string_view winner;
};

class RaceTest : public testing::TestWithParam<RaceCase> {};

TEST_P(RaceTest, FastestBestRunWins) {
  const RaceCase& c = GetParam();
  const Kernel* candidates[] = {&kWide, &kNarrow};
  ScriptedTimes times({{"wide", c.wide}, {"narrow", c.narrow}});
  EXPECT_EQ(Fastest(candidates, 4, times.timer()).name, c.winner);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceTest,
    testing::Values(RaceCase{"wide faster", {100, 50}, {100, 80}, "wide"},
                    RaceCase{"narrow faster", {100, 80}, {100, 50}, "narrow"},
                    RaceCase{"tie to the first", {60, 60}, {60, 60}, "wide"},
                    // the untimed run does not count
                    RaceCase{"slow warm-up ignored", {100000, 50}, {60, 60}, "wide"},
                    // a kernel slowed down in its early rounds (a clock
                    // ramping up) is judged by its best
                    RaceCase{"best run counts", {500, 400, 300, 200, 40}, {60, 60}, "wide"}),
    [](const testing::TestParamInfo<RaceCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
      return name;
    });

TEST(Race, RoundsTakeTurns) {
  const Kernel* candidates[] = {&kWide, &kNarrow};
  ScriptedTimes times({{"wide", {10}}, {"narrow", {20}}});
  Fastest(candidates, 2, times.timer());
  EXPECT_EQ(times.runs(),
            (std::vector<std::string>{"wide", "narrow", "wide", "narrow", "wide", "narrow"}));
}

TEST(Race, SingleCandidateIsNotRun) {
  const Kernel* candidates[] = {&kNarrow};
  ScriptedTimes times({{"narrow", {10}}});
  EXPECT_EQ(Fastest(candidates, 4, times.timer()).name, "narrow");
  EXPECT_TRUE(times.runs().empty());
}

// The scalar kernel's work done four times: a kernel the real timer must
// find slower than the scalar one.
void EncodeFourTimes(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                     const std::uint8_t* alphabet) {
  for (int i = 0; i < 4; ++i) EncodeScalar(src, groups, dst, alphabet);
}
void DecodeFourTimes(const std::uint8_t* src, std::size_t groups, std::uint8_t* dst,
                     const std::uint8_t* values) {
  for (int i = 0; i < 4; ++i) DecodeScalar(src, groups, dst, values);
}

// The real timer times the coding itself: the slowed kernel, first and so
// winning any tie, loses to the scalar one.
TEST(Race, RealTimerPicksTheFasterKernel) {
  const Kernel slowed{"slowed", &EncodeFourTimes, &DecodeFourTimes, nullptr, nullptr};
  const Kernel* candidates[] = {&slowed, &Scalar()};
  EXPECT_EQ(Fastest(candidates, kRaceRounds, TimeCoding).name, Scalar().name);
}

}  // namespace
}  // namespace coder::kernels
