#include "Form.h"

#include <QEvent>
#include <QTimer>

#include "app/qt/Application.h"

namespace app {

namespace {

constexpr Qt::WindowStates kLargerStates = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

void TForm::DoCreate() {
  if (OnCreate) Guarded(OnCreate)();
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || minimumSize() != maximumSize()) return;
  // On Wayland a state counts once the window has drawn itself in it: a
  // compositor may ignore an undo that comes earlier (weston does), and Qt's
  // title bar shows the state only from the window's next frame. So draw
  // now, and undo once this event is done.
  if (!(windowState() & kLargerStates)) return;
  repaint();
  QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~kLargerStates); });
}

}  // namespace app
