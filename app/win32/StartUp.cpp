#include "app/win32/StartUp.h"

#include "app/win32/StyleManager.h"
#include "design/Product.h"

namespace win32app {

void StartUp(TApplication& application) {
  application.Initialize();
  application.SetMainFormOnTaskBar(true);
  TStyleManager::TrySetStyle(u"Light", true);
  application.SetTitle(design::kApplicationTitle);
}

}  // namespace win32app
