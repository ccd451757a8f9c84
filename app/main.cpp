// Starts the converter: style, title, the main window, the event loop.
// Command-line arguments are not read.
#include "app/Application.h"
#include "app/StyleManager.h"
#include "app/Unit1.h"

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(app);
  app::TApplication application(argc, argv);
  application.Initialize();
  application.SetMainFormOnTaskBar(true);
  app::TStyleManager::TrySetStyle(QStringLiteral("Light"), true);
  application.SetTitle(QStringLiteral("Quenderel"));
  application.CreateForm(app::Form1);
  const int exitCode = application.Run();
  delete app::Form1;
  return exitCode;
}
