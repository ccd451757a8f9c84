// The system's error texts are asked for in the user's language, not a
// fixed one. platform.german runs this in a German session too (Wine takes
// the user's language from the Unix locale), where a text asked for in
// English shows.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "platform/Errors.h"
#include "platform/win32/WideText.h"

namespace {

// The system's text for `code` in `language`, named; "" where it has none.
std::string SystemTextIn(DWORD code, LANGID language) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return {};
  const std::string message = platform::Narrow(std::wstring_view(text, length));
  ::LocalFree(text);
  return platform::CutSystemText(message);
}

TEST(SystemErrorText, IsTheSystemsTextInTheUsersLanguage) {
  const LANGID user = ::GetUserDefaultUILanguage();
  if (const char* asked = std::getenv("QUENDEREL_EXPECT_UI_LANGUAGE")) {
    ASSERT_EQ(user, std::stoi(asked, nullptr, 16)) << "the session is not in the language asked";
  }
  const LANGID english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    const std::string users = SystemTextIn(code, user);
    if (users.empty()) GTEST_SKIP() << "the system has no texts in the user's language " << user;
    EXPECT_EQ(platform::SystemErrorText(static_cast<int>(code)), users) << code;
    if (user != english) {
      EXPECT_NE(users, SystemTextIn(code, english)) << code << ": the same in English";
    }
  }
}

TEST(SystemErrorText, IsTheSystemsTextForEachCodeCut) {
  const DWORD codes[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                         ERROR_SHARING_VIOLATION, ERROR_DISK_FULL};
  std::set<std::string> texts;
  for (const DWORD code : codes) {
    const std::string text = platform::SystemErrorText(static_cast<int>(code));
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.find_last_not_of(". \r\n"), text.size() - 1) << code << ": " << text;
    EXPECT_NE(text.rfind("System error", 0), 0u) << code << ": " << text;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size(codes));
  // A code the system has no text for still says which it was.
  EXPECT_EQ(platform::SystemErrorText(0x2000FFFF), "System error 536936447");
}

}  // namespace
