// Qt's own translation for the user's language, so that the parts Qt draws
// (the file dialog, the message box's buttons, the text areas' context
// menus) follow the desktop's locale. The program's own texts are fixed and
// are not translated.
#pragma once

#include <QCoreApplication>
#include <QLocale>

namespace app {

// Installs Qt's translation for `locale` on the application; false when Qt
// has none for it (as for the C locale), and then nothing changes.
bool InstallQtTranslation(QCoreApplication& application, const QLocale& locale = QLocale());

}  // namespace app
