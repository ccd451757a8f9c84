// Runs every file of the folders named on the command line, in name order,
// through the fuzz target once: a fuzzer built with any compiler becomes an
// ordinary test of its checked-in corpus. A target aborts on a wrong result.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::size_t runs = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[i]))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
      // A copy of exactly the file's size, as libFuzzer hands it over, so a
      // read past the end is caught under AddressSanitizer.
      const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
      std::copy(bytes.begin(), bytes.end(), copy.get());
      LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : copy.get(), bytes.size());
      ++runs;
    }
  }
  std::printf("%zu inputs run\n", runs);
  // An empty or missing corpus would pass without testing anything.
  return runs > 0 ? 0 : 1;
}
