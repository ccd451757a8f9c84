// The box in which an error that escaped an event handler is shown.
#pragma once

#include <QString>

class QWidget;

namespace app {

// The message as the box shows it: with a full stop appended when its last
// character's code is above that of ".".
QString MessageWithStop(const QString& message);

// A critical box with the given caption (the application title) and one OK
// button.
void ShowErrorBox(QWidget* parent, const QString& caption, const QString& message);

}  // namespace app
