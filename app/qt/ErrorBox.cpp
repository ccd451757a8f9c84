#include "ErrorBox.h"

#include <QMessageBox>

#include "design/ErrorText.h"
#include "textarea/qt/TextBufferString.h"

namespace app {

void ShowErrorBox(QWidget* parent, const QString& caption, const QString& message) {
  QMessageBox box(QMessageBox::Critical, caption,
                  toQString(design::MessageWithStop(viewOf(message))), QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

}  // namespace app
