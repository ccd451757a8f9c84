// The system's error texts are cut the same way on every system before they
// follow a message of ours, and every error a user meets has a text.
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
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

TEST(ErrorText, GivesEveryErrorAText) {
  const std::pair<std::exception_ptr, std::string> cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "Out of memory"},
      {std::make_exception_ptr(platform::EReadError()), "Stream read error"},
      {std::make_exception_ptr(std::runtime_error("Disk full")), "Disk full"},
      {std::make_exception_ptr(42), "Unknown error"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(platform::ErrorText(error), text);
}

}  // namespace
