// A branch-free test of a code unit, for loops over blocks of a text that the
// compiler keeps in vector registers.
#pragma once

namespace platform {

// 1 when `C` lies in [Low, Low + Count), without a branch. The ranges of a
// class of characters are added, not or-ed: an or of comparisons becomes a
// bit test, which no vector holds.
template <class Unit>
constexpr Unit InRange(Unit C, unsigned Low, unsigned Count) {
  return static_cast<Unit>(C - Low) < Count;
}

}  // namespace platform
