// Peer mode: the peers (Peers.h) on the inputs of the kernel benchmarks, as
// Encode/<peer>/<input bytes> and Decode/<peer>/<input bytes>. Before its
// first timing each benchmark checks that the peer's output equals our
// kernel's, and ends the program if not.
#include <libbase64.h>
#include <simdutf.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "KernelInputs.h"
#include "Peers.h"

namespace bench {
namespace {

using coder::kernels::kBase64Alphabet;
using coder::kernels::kBase64Values;

// Runs `code` once and ends the program unless it writes exactly `expected`.
void CheckOnce(const std::string& name, const Bytes& in, const Bytes& expected,
               const PeerCode& code) {
  static std::set<std::string> checked;
  if (!checked.insert(name).second) return;
  Bytes out(expected.size() + 64);
  const std::size_t written = code(reinterpret_cast<const char*>(in.data()), in.size(),
                                   reinterpret_cast<char*>(out.data()));
  out.resize(written);
  if (out != expected) Fail(name + ": output differs from ours");
}

void RegisterPeer(const std::string& peer, std::size_t size, PeerCode encode, PeerCode decode) {
  const std::string suffix = "/" + peer + "/" + std::to_string(size);
  benchmark::RegisterBenchmark(("Encode" + suffix).c_str(), [name = "Encode" + suffix, size,
                                                             encode](benchmark::State& state) {
    // Whole groups, as our kernels take them: no "=" to compare.
    const Bytes in(RandomBytes(size).begin(), RandomBytes(size).begin() + size / 3 * 3);
    Bytes ours(size / 3 * 4);
    coder::kernels::Active().encode(in.data(), size / 3, ours.data(), kBase64Alphabet.data());
    CheckOnce(name, in, ours, encode);
    Measure(state, in, in.size(), ours.size() + 64,
            [&](const std::uint8_t* src, std::uint8_t* dst) {
              encode(reinterpret_cast<const char*>(src), in.size(), reinterpret_cast<char*>(dst));
            });
  });
  benchmark::RegisterBenchmark(("Decode" + suffix).c_str(), [name = "Decode" + suffix, size,
                                                             decode](benchmark::State& state) {
    const Bytes& in = Base64Text(size);
    Bytes ours(size / 4 * 3);
    coder::kernels::Active().decode(in.data(), size / 4, ours.data(), kBase64Values.data());
    CheckOnce(name, in, ours, decode);
    Measure(state, in, size, ours.size() + 64, [&](const std::uint8_t* src, std::uint8_t* dst) {
      decode(reinterpret_cast<const char*>(src), size, reinterpret_cast<char*>(dst));
    });
  });
}

std::size_t Written(simdutf::result r) {
  if (r.error != simdutf::error_code::SUCCESS) Fail("simdutf rejects the text");
  return r.count;
}

PeerCode SimdutfEncode(const simdutf::implementation* impl) {
  return [impl](const char* in, std::size_t size, char* out) {
    return impl->binary_to_base64(in, size, out);
  };
}

PeerCode SimdutfDecode(const simdutf::implementation* impl) {
  return [impl](const char* in, std::size_t size, char* out) {
    return Written(impl->base64_to_binary(in, size, out));
  };
}

PeerCode AklompEncode(int flags) {
  return [flags](const char* in, std::size_t size, char* out) {
    std::size_t written = 0;
    base64_encode(in, size, out, &written, flags);
    return written;
  };
}

PeerCode AklompDecode(int flags) {
  return [flags](const char* in, std::size_t size, char* out) {
    std::size_t written = 0;
    if (base64_decode(in, size, out, &written, flags) != 1) Fail("aklomp rejects the text");
    return written;
  };
}

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "coder_bench: %s\n", what.c_str());
  std::exit(EXIT_FAILURE);
}

const std::vector<Peer>& Base64Peers() {
  static const std::vector<Peer> peers = [] {
    // aklomp keeps the codec of its first call for every later automatic one,
    // so that first call must be automatic, before any forced one.
    char out[4];
    std::size_t written;
    base64_encode("abc", 3, out, &written, 0);

    std::vector<Peer> made;
    made.push_back({"simdutf", false,
                    [](const char* in, std::size_t size, char* out) {
                      return simdutf::binary_to_base64(in, size, out);
                    },
                    [](const char* in, std::size_t size, char* out) {
                      return Written(simdutf::base64_to_binary(in, size, out));
                    }});
    const simdutf::implementation* haswell = simdutf::get_available_implementations()["haswell"];
    if (haswell != nullptr && haswell->supported_by_runtime_system())
      made.push_back({"simdutf-haswell", true, SimdutfEncode(haswell), SimdutfDecode(haswell)});
    made.push_back({"aklomp", false, AklompEncode(0), AklompDecode(0)});
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) {
      made.push_back(
          {"aklomp-avx2", true, AklompEncode(BASE64_FORCE_AVX2), AklompDecode(BASE64_FORCE_AVX2)});
    }
#endif
    return made;
  }();
  return peers;
}

void RegisterBase64Peers(std::size_t size) {
  for (const Peer& peer : Base64Peers()) RegisterPeer(peer.name, size, peer.encode, peer.decode);
}

}  // namespace bench
