// A fresh folder for a test's files, removed afterwards, and the system-call
// table as it was, restored afterwards, so an injected failure never outlives
// its test. Fixtures derive from it beside testing::Test.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/SystemCalls.h"

namespace test {

class FileSandbox {
 public:
  // A new folder of the user's alone in the system's temporary folder.
  FileSandbox() : saved_(platform::Syscalls()) {
    namespace fs = std::filesystem;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const fs::path name =
          fs::temp_directory_path() / ("quenderel-test-" + std::to_string(random()));
      if (fs::create_directory(name)) dir_ = name;
    }
    if (dir_.empty()) throw std::runtime_error("cannot make a test folder");
    fs::permissions(dir_, fs::perms::owner_all);
  }
  ~FileSandbox() {
    platform::Syscalls() = saved_;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  FileSandbox(const FileSandbox&) = delete;
  FileSandbox& operator=(const FileSandbox&) = delete;

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes `content` to the named file and returns its path.
  std::string Put(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return Path(name);
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  // The names in the folder, in UTF-8.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace(name.begin(), name.end());
    }
    return names;
  }
  void RestoreSyscalls() const { platform::Syscalls() = saved_; }

  // The message of the `Error` that `call` raises, or "no error".
  template <class Error>
  static std::string MessageOf(auto&& call) {
    try {
      call();
    } catch (const Error& e) {
      return e.Message();
    }
    return "no error";
  }

 protected:
  std::filesystem::path dir_;
  const platform::SystemCalls saved_;
};

}  // namespace test
