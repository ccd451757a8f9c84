// The program's paths and texts are UTF-8; Windows' own are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace platform
