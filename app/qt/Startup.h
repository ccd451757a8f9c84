// The start-up steps that come before the main window: the application's
// own settings, its accessible interfaces, Qt's translation for the locale,
// its task-bar entry, the "Light" style and the title.
#pragma once

#include "app/qt/Application.h"

namespace app {

void PrepareApplication(TApplication& application);

}  // namespace app
