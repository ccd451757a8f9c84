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
};

}  // namespace app
