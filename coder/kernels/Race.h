// The race that picks, among the kernels a processor supports, the one that
// codes fastest on it: width alone does not tell, since some processors run
// 512-bit instructions at half their rate or at a lower clock.
#pragma once

#include <chrono>
#include <functional>
#include <span>

#include "Kernels.h"

namespace coder::kernels {

// The timed runs of each kernel in the race that picks the kernel in use.
inline constexpr int kRaceRounds = 16;

// One timed run of a kernel.
using TimeRun = std::function<std::chrono::nanoseconds(const Kernel&)>;

// Runs each candidate once untimed, then `rounds` timed runs of each, taking
// turns so that a change of clock speed meets all alike, and returns the
// candidate whose fastest run was the fastest. A tie goes to the earlier
// candidate. With a single candidate nothing is run.
const Kernel& Fastest(std::span<const Kernel* const> candidates, int rounds,
                      const TimeRun& time_run);

// One run of the race: a kernel encodes 16 KiB of fixed bytes, a size that
// stays in the first-level cache, and decodes the text back.
std::chrono::nanoseconds TimeCoding(const Kernel& kernel);

}  // namespace coder::kernels
