// The hidden names a save writes under beside the file it replaces:
// "." + name + ".quenderel-" + 16 hexadecimal digits + ".tmp". The marker
// and the length make a name no user would give a file of theirs, so the
// clean-up of files left by a killed save touches only a save's own.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What every sibling of the file `name` (without its folder) starts with.
std::string SiblingPrefix(std::string_view name);

// Whether the folder entry `entry` is a sibling of exactly that form.
bool IsSiblingName(std::string_view entry, std::string_view prefix);

// A fresh sibling name for the file `name`, without its folder.
std::string RandomSiblingName(std::string_view name);

}  // namespace platform
