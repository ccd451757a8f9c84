// What the program does at its start before it makes its main window: the
// application object's start-up calls, the "Light" style and the title.
// The program (main.cpp), its window tests and its benchmark all start
// through it, so that they build the window in the same surroundings.
#pragma once

#include "app/win32/Application.h"

namespace win32app {

void StartUp(TApplication& application);

}  // namespace win32app
