// The Base64 coders of simdutf and aklomp/base64 that peer mode
// (-DQUENDEREL_BENCH_PEERS) measures ours against: each library's own choice
// ("simdutf", "aklomp") and, where this processor runs it, its AVX2 code
// forced ("simdutf-haswell", "aklomp-avx2").
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Codes `size` bytes at `in` into `out`; returns the bytes written. Both
// decoders reject what is outside the alphabet, and the program ends if they
// do: the text given them is valid whole groups with no "=".
using PeerCode = std::function<std::size_t(const char* in, std::size_t size, char* out)>;

struct Peer {
  std::string name;
  bool avx2;  // runs the library's AVX2 code, whatever else the processor has
  PeerCode encode;
  PeerCode decode;
};

const std::vector<Peer>& Base64Peers();

// Ends the program with `what`: peer mode's way out when a coder rejects
// its input or writes other bytes than ours.
[[noreturn]] void Fail(const std::string& what);

}  // namespace bench
