// The form: a top-level window that owns components and has a create handler
// that runs once its controls exist, before it is first shown.
#pragma once

#include <QWidget>

#include <functional>

#include "platform/Component.h"

namespace app {

class TForm : public QWidget, public platform::TComponent {
 public:
  explicit TForm(QWidget* parent = nullptr) : QWidget(parent) {}

  // Set by the form's constructor; run by the application once the form is
  // made and stored.
  std::function<void()> OnCreate;
  void DoCreate();

  void Close() { close(); }

 protected:
  // A form of fixed size is never maximised or shown full screen. Window
  // managers that read the window's hints offer neither, but some title bars
  // (Qt's own on Wayland) offer maximising whatever the hints say, and
  // compositors have shortcuts for it: such a request is undone at once.
  void changeEvent(QEvent* event) override;
};

}  // namespace app
