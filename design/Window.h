// The main window's design as data: its size, its controls in layout order
// with their texts, the fixed texts of the text areas and the picture
// dialog's filter. Each front end builds the window from it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace design {

// The client area at 96 pixels per inch.
inline constexpr int kClientWidth = 541;
inline constexpr int kClientHeight = 296;

enum class Kind {
  kButton,       // a push button; Enter presses it while it has the focus
  kEdit,         // a single-line edit
  kPageControl,  // tabs drawn as buttons over pages
  kPage,         // a page of the page control, which it fills
  kGroupBox,     // a frame without a caption
  kLabel,
  kMemo,        // a multi-line text area, word wrap on, editable
  kOpenDialog,  // the picture open dialog: not on the window
};

enum class ScrollBars { kNone, kVertical, kBoth };

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
};

inline constexpr int kNoTabStop = -1;

struct Control {
  std::string_view name{};
  Kind kind{};
  // The control it sits in; "Form1" is the window itself.
  std::string_view parent{};
  // Relative to the parent's client area; a page fills the page area.
  Bounds bounds{};
  // A button's, label's or edit's text, a page's tab caption. The first
  // page's caption is set by the create handler, not here.
  std::u16string_view text{};
  // The lines a text area starts with.
  std::span<const std::u16string_view> lines{};
  // The place in the keyboard order among its siblings, or kNoTabStop.
  int tab_order = kNoTabStop;
  bool visible = true;
  ScrollBars scroll_bars = ScrollBars::kNone;
  // A label sized to its text rather than to its bounds.
  bool fits_text = false;
  // A label whose text wraps within its bounds.
  bool wraps = false;
  // For screen readers, in the language of the control's caption; a
  // description where the caption says little.
  std::u16string_view accessible_name{};
  std::u16string_view accessible_description{};
};

// The window's font, which every control takes: its family, those a system
// without it falls back to (Windows links fonts itself), and its height in
// pixels at 96 pixels per inch, 8 points.
struct Font {
  std::u16string_view family;
  std::span<const std::u16string_view> fallbacks;
  int pixel_height = 0;
};
const Font& WindowFont();

// The text areas, in the order of the window's fields: Memo1, whose text the
// conversions read and write, then Memo2, the tips.
inline constexpr std::string_view kMemoNames[] = {"Memo1", "Memo2"};
// The place of the text area `name` in kMemoNames; the name must be one.
std::size_t MemoIndex(std::string_view name);

// Every control, in layout order: a parent comes before its children, and
// the pages come in the order the tabs show them.
std::span<const Control> Controls();

// The control of that name; the name must be one of the table's.
const Control& ControlNamed(std::string_view name);

// The controls the keyboard visits, in order: depth first through the
// window, each container's children by their place in the keyboard order.
// Hidden controls are in it too; a front end skips them as its system does.
std::span<const Control* const> TabOrder();

// The picture dialog's filter: descriptions and pattern lists, separated
// by vertical bars.
inline constexpr std::u16string_view kPictureFilter =
    u"All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico)|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico|"
    u"GIF Image (*.gif)|*.gif|Portable Network Graphics (*.png)|*.png|"
    u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    u"Icons (*.ico)|*.ico|tif (*.tif)|*.tif|psd (*.psd)|*.psd";

}  // namespace design
