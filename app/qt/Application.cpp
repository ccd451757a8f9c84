#include "Application.h"

#include <QIcon>
#include <QWidget>

#include "app/qt/ErrorBox.h"
#include "platform/Errors.h"

namespace app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::Initialize() {
  setApplicationName(QStringLiteral("quenderel"));
  setApplicationVersion(QStringLiteral(QUENDEREL_VERSION));
  setDesktopFileName(QStringLiteral("com.orvanta.Quenderel"));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128})
    icon.addFile(QStringLiteral(":/icons/quenderel-%1.png").arg(size), QSize(size, size));
  setWindowIcon(icon);
}

int TApplication::Run() {
  if (FMainForm == nullptr) return 0;
  FMainForm->show();
  return exec();
}

std::string TApplication::ExeName() const { return applicationFilePath().toStdString(); }

void TApplication::HandleException(std::exception_ptr Error) {
  ShowErrorBox(activeWindow(), FTitle, ErrorMessage(Error));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return true;
  }
}

TApplication* Application() { return dynamic_cast<TApplication*>(QCoreApplication::instance()); }

QString ErrorMessage(std::exception_ptr Error) {
  return QString::fromStdString(platform::ErrorText(Error));
}

}  // namespace app
