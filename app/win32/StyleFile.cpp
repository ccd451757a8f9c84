#include "StyleFile.h"

#include <charconv>
#include <map>

#include "app/win32/DesignText.h"
#include "platform/win32/WideText.h"

namespace win32app {
namespace {

constexpr std::string_view kSignature = "QUENDEREL-STYLE 1";

std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::optional<TColor> ParseColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  unsigned rgb = 0;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
  if (error != std::errc() || end != text.data() + 7) return std::nullopt;
  const unsigned red = rgb >> 16, green = (rgb >> 8) & 0xff, blue = rgb & 0xff;
  return red | green << 8 | blue << 16;
}

}  // namespace

std::optional<TStyle> ParseStyle(std::string_view File) {
  if (NextLine(File) != kSignature) return std::nullopt;
  std::map<std::string_view, std::string_view> values;
  while (!File.empty()) {
    const std::string_view line = NextLine(File);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  const auto color = [&](std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : ParseColor(found->second);
  };
  const auto window = color("window"), windowText = color("window-text"), base = color("base"),
             text = color("text");
  const auto name = values.find("name");
  if (name == values.end() || name->second.empty() || !window || !windowText || !base || !text)
    return std::nullopt;
  return TStyle{std::u16string(Utf16Of(platform::Widen(name->second))),
                {*window, *windowText, *base, *text}};
}

}  // namespace win32app
