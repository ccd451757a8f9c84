// The system's error texts are cut the same way on every system before they
// follow a message of ours.
#include <gtest/gtest.h>

#include <string>

#include "platform/Errors.h"

namespace {

TEST(CutSystemText, DropsTrailingSpacesBreaksAndStopsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"Access is denied.\r\n", "Access is denied"},
      {"Sharing violation. \r\n", "Sharing violation"},
      {"No such file or directory", "No such file or directory"},
      {"Ends in dots...", "Ends in dots"},
      {"File.name. not cut inside", "File.name. not cut inside"},
      {"Tab stays\t", "Tab stays\t"},
      {" .\r\n", ""},
      {"", ""},
  };
  for (const auto& [raw, cut] : cases) EXPECT_EQ(platform::CutSystemText(raw), cut) << raw;
}

TEST(SystemErrorText, IsNeverEmptyAndEndsInNoStop) {
  // An error code every system has (ENOENT is 2, as is ERROR_FILE_NOT_FOUND).
  const std::string text = platform::SystemErrorText(2);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '.');
  EXPECT_NE(text.back(), '\n');
}

}  // namespace
