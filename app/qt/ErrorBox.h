// The box in which an error that escaped an event handler is shown.
#pragma once

#include <QString>

class QWidget;

namespace app {

// A critical box with the given caption (the application title), the
// message with its full stop as the design's rule gives it, and one OK
// button.
void ShowErrorBox(QWidget* parent, const QString& caption, const QString& message);

}  // namespace app
