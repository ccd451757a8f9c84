// The application object: the start-up calls, the main window, and the
// default handling of an error that escapes an event handler.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <string>
#include <utility>

#include "app/qt/Form.h"

namespace app {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  void Initialize();
  // On this desktop every top-level window has a task-bar entry of its own,
  // and there is no hidden application window, so the main window always
  // has its own entry; the setting is kept for what it states.
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  // The caption of the error boxes. Kept apart from Qt's application display
  // name, which the platform would append to every window's caption.
  QString Title() const { return FTitle; }
  void SetTitle(const QString& Value) { FTitle = Value; }

  // Makes the form, stores it in `Reference`, then runs its create handler.
  // The first form made is the main window.
  template <class Form>
  void CreateForm(Form*& Reference) {
    Form* form = new Form();
    Reference = form;
    if (FMainForm == nullptr) FMainForm = form;
    form->DoCreate();
  }
  TForm* MainForm() const { return FMainForm; }

  // Shows the main window and runs the event loop until it closes.
  int Run();

  // The running executable's full path.
  std::string ExeName() const;

  // Shows the error in the default error box; the loop goes on.
  void HandleException(std::exception_ptr Error);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  bool FMainFormOnTaskBar = false;
  QString FTitle;
  TForm* FMainForm = nullptr;
};

// The application object, while one exists.
TApplication* Application();

// The text an error shows (platform::ErrorText).
QString ErrorMessage(std::exception_ptr Error);

// Wraps an event handler so that an error escaping it reaches the default
// error box instead of the event loop, which cannot carry it.
template <class Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)](auto&&... args) {
    try {
      handler(std::forward<decltype(args)>(args)...);
    } catch (...) {
      if (TApplication* application = Application())
        application->HandleException(std::current_exception());
    }
  };
}

}  // namespace app
