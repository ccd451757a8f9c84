#include "Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace app {

// QDesktopServices starts the desktop's handler as a process of its own; it
// takes the address as one argument, never through a shell command line.
void OpenAddress(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

void OpenFolder(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

void TFileManager::OpenFolder(const std::string& Folder) {
  app::OpenFolder(QString::fromStdString(Folder));
}

}  // namespace app
