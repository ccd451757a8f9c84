#include "Startup.h"

#include "app/qt/Accessibility.h"
#include "app/qt/StyleManager.h"
#include "app/qt/Translations.h"

// The embedded resources (style, icons) live in this static library; naming
// them here keeps the linker from dropping them.
static void InitResources() { Q_INIT_RESOURCE(app); }

namespace app {

void PrepareApplication(TApplication& application) {
  InitResources();
  application.Initialize();
  InstallAccessibleInterfaces();
  InstallQtTranslation(application);
  application.SetMainFormOnTaskBar(true);
  TStyleManager::TrySetStyle(QStringLiteral("Light"), true);
  application.SetTitle(QStringLiteral("Quenderel"));
}

}  // namespace app
