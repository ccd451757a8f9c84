// temp.png goes beside the executable wherever it is, as the system names
// that place: a copy of a small converter program runs from the root of
// drive C: and from a folder, and writes there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/win32/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

TEST(ExeFolder, TempPngIsWrittenBesideTheExecutableInARootOrAFolder) {
  struct Case {
    const char* folder;
    const char* output_path;
  };
  const Case cases[] = {
      {"C:\\", "C:\\/temp.png"},
      {"C:\\Quenderel Tools", "C:\\Quenderel Tools/temp.png"},
  };
  for (const Case& c : cases) {
    const fs::path folder = c.folder;
    const fs::path exe = folder / "quenderel.exe";
    fs::create_directories(folder);
    fs::copy_file(test::ChildProcess::DefaultProgram(), exe, fs::copy_options::overwrite_existing);
    std::string path, opened, written;
    {
      test::ChildProcess converter({"beside-exe", "YWJj"}, exe.string());
      path = converter.ReadLine();
      opened = converter.ReadLine();
      EXPECT_EQ(converter.Wait(), 0u) << c.folder;
    }
    {
      std::ifstream in(folder / "temp.png", std::ios::binary);
      written.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(path, c.output_path);
    EXPECT_EQ(opened, c.folder);
    EXPECT_EQ(written, "abc") << c.folder;
    fs::remove(exe);
    fs::remove(folder / "temp.png");
  }
  fs::remove(fs::path("C:\\Quenderel Tools"));
}

}  // namespace
