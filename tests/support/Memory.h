// The process's resident memory, read from /proc/self/status, for tests that
// bound what an operation may take. Figures are in bytes; -1 when unknown.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace test {

inline std::int64_t StatusFigure(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1)) * 1024;
  }
  return -1;
}

// Resident now.
inline std::int64_t ResidentBytes() { return StatusFigure("VmRSS"); }

// The most resident at any time since the start or the last ResetPeak().
inline std::int64_t PeakResidentBytes() { return StatusFigure("VmHWM"); }

// Starts a new peak from what is resident now; false where the system cannot.
inline bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Whether AddressSanitizer is in: its quarantine keeps freed memory resident
// for a while, which a bound on growth must allow for.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace test
