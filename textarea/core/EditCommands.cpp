#include "textarea/core/EditCommands.h"

#include <algorithm>
#include <iterator>

namespace textarea {
namespace {

struct Binding {
  Key key;
  unsigned modifiers;
  Command command;
};

// The keys that move the caret, alone and with Ctrl; with Shift as well,
// each extends the selection.
struct MotionKey {
  Key key;
  Motion alone;
  Motion withControl;
};

constexpr MotionKey kMotionKeys[] = {
    {Key::Right, Motion::NextChar, Motion::NextWord},
    {Key::Left, Motion::PreviousChar, Motion::PreviousWord},
    {Key::Home, Motion::StartOfLine, Motion::StartOfDocument},
    {Key::End, Motion::EndOfLine, Motion::EndOfDocument},
    {Key::Down, Motion::NextLine, Motion::NextLine},
    {Key::Up, Motion::PreviousLine, Motion::PreviousLine},
    {Key::PageDown, Motion::NextPage, Motion::NextPage},
    {Key::PageUp, Motion::PreviousPage, Motion::PreviousPage},
};

// The other keys of the desktop's text controls.
constexpr Binding kKeyMap[] = {
    {Key::A, kControl, Command::SelectAll},
    {Key::C, kControl, Command::Copy},
    {Key::Insert, kControl, Command::Copy},
    {Key::X, kControl, Command::Cut},
    {Key::Delete, kShift, Command::Cut},
    {Key::V, kControl, Command::Paste},
    {Key::Insert, kShift, Command::Paste},
    {Key::Z, kControl, Command::Undo},
    {Key::Y, kControl, Command::Redo},
    {Key::Z, kControl | kShift, Command::Redo},
    {Key::Backspace, 0, Command::DeleteBackward},
    {Key::Backspace, kShift, Command::DeleteBackward},
    {Key::Backspace, kControl, Command::DeleteWordBackward},
    {Key::Delete, 0, Command::DeleteForward},
    {Key::Delete, kControl, Command::DeleteWordForward},
    {Key::Enter, 0, Command::NewLine},
    {Key::Enter, kShift, Command::NewLine},
    // The text takes no tabs: Tab and Ctrl+Tab move the focus on, with
    // Shift back.
    {Key::Tab, 0, Command::FocusNext},
    {Key::Tab, kControl, Command::FocusNext},
    {Key::Tab, kShift, Command::FocusPrevious},
    {Key::Tab, kControl | kShift, Command::FocusPrevious},
};

}  // namespace

bool isMotion(Command command, Motion* motion, bool* select) {
  const int n = static_cast<int>(command);
  const int first = static_cast<int>(Command::FirstMove);
  if (n < first || n >= static_cast<int>(Command::SelectAll)) return false;
  const int motions = static_cast<int>(Command::FirstSelect) - first;
  *select = n - first >= motions;
  *motion = static_cast<Motion>((n - first) % motions);
  return true;
}

Command commandFor(Key key, unsigned modifiers) {
  const auto motion = std::find_if(std::begin(kMotionKeys), std::end(kMotionKeys),
                                   [&](const MotionKey& k) { return k.key == key; });
  if (motion != std::end(kMotionKeys)) {
    if (modifiers & ~(kShift | kControl)) return Command::None;
    return moveCommand(modifiers & kControl ? motion->withControl : motion->alone,
                       modifiers & kShift);
  }
  const auto binding = std::find_if(std::begin(kKeyMap), std::end(kKeyMap), [&](const Binding& b) {
    return b.key == key && b.modifiers == modifiers;
  });
  return binding == std::end(kKeyMap) ? Command::None : binding->command;
}

}  // namespace textarea
