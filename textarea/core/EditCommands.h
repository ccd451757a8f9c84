// The text area's commands, and the one table of the keys that give them.
// Each window turns its system's key events into these keys (Qt's keys,
// the virtual keys of Win32), so that a key does the same on every system.
#pragma once

#include <cstdint>

#include "textarea/core/CaretMotion.h"

namespace textarea {

enum class Command : std::uint8_t {
  None,
  // Each caret motion in the order of Motion, moving the caret; then each
  // again, extending the selection (see moveCommand).
  FirstMove,
  FirstSelect = FirstMove + static_cast<int>(Motion::PreviousPage) + 1,
  SelectAll = FirstSelect + static_cast<int>(Motion::PreviousPage) + 1,
  Copy,
  Cut,
  Paste,
  Undo,
  Redo,
  Clear,  // the selection, with nothing in its place
  DeleteBackward,
  DeleteForward,
  DeleteWordBackward,
  DeleteWordForward,
  NewLine,
  FocusNext,
  FocusPrevious,
};

constexpr Command moveCommand(Motion motion, bool select) {
  return static_cast<Command>(static_cast<int>(select ? Command::FirstSelect : Command::FirstMove) +
                              static_cast<int>(motion));
}
// Whether `command` moves the caret, and how.
bool isMotion(Command command, Motion* motion, bool* select);

// The keys that give commands, whatever each system calls them.
enum class Key : std::uint8_t {
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Backspace,
  Enter,
  Tab,
  A,
  C,
  V,
  X,
  Y,
  Z,
};

// Modifier keys held, as a set of these bits.
enum Modifier : unsigned {
  kShift = 1,
  kControl = 2,
  kAlt = 4,
};

// The command `key` gives with `modifiers` held; None when it gives none.
Command commandFor(Key key, unsigned modifiers);

}  // namespace textarea
