#include "app/win32/StartUp.h"

#include "design/Product.h"
#include "app/win32/StyleManager.h"

namespace win32app {

void StartUp(TApplication& application) {
  application.Initialize();
  application.SetMainFormOnTaskBar(true);
  TStyleManager::TrySetStyle(u"Light", true);
  application.SetTitle(design::kApplicationTitle);
}

}  // namespace win32app
