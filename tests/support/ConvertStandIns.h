// Stand-ins for what the conversions reach through their interfaces: a text
// area holding a given text, and a file manager that records its requests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/Surfaces.h"
#include "platform/Strings.h"

namespace test {

// Hands over `text` as it stands; whoever sets it keeps it alive.
struct FixedTextArea : convert::ITextArea {
  platform::TTextView text;
  platform::TStringList lines;
  void Clear() override { text = {}; }
  platform::TTextView Text() const override { return text; }
  platform::TStrings& Lines() override { return lines; }
};

struct RecordingFileManager : convert::IFileManager {
  std::vector<std::string> opened;
  void OpenFolder(const std::string& folder) override { opened.push_back(folder); }
};

}  // namespace test
