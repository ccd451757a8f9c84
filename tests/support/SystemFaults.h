// What the conversion tests expect of the system they run on: its texts for
// the file errors they provoke, and a write that always fails, put into the
// system-call table. Each system's are in posix/ or win32/.
#pragma once

#include <string>

namespace test {

struct FileErrorTexts {
  std::string missing;  // opening a file that does not exist
  std::string held;     // opening a file another handle holds
  std::string folder;   // creating a file where a folder has the name
};
const FileErrorTexts& SystemFileErrorTexts();

// Makes every write fail, as on a full disk, until the table is restored.
void FailEveryWrite();

}  // namespace test
