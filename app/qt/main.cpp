// Starts the converter: style, title, the main window, the event loop.
// Command-line arguments are not read.
#include "app/qt/Application.h"
#include "app/qt/Startup.h"
#include "app/qt/Unit1.h"

int main(int argc, char** argv) {
  app::TApplication application(argc, argv);
  app::PrepareApplication(application);
  application.CreateForm(app::Form1);
  const int exitCode = application.Run();
  delete app::Form1;
  return exitCode;
}
