// What assistive technology is told where Qt's own interfaces say too much
// or the wrong thing: a form is a frame, as a desktop's main window is, and
// only the object with the keyboard focus reports focus.
#pragma once

namespace app {

// Installs the program's interfaces ahead of Qt's. Qt keeps the first
// interface it makes for an object, so this comes before any widget exists.
void InstallAccessibleInterfaces();

}  // namespace app
