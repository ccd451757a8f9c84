#include "Form.h"

namespace win32app {

TForm::~TForm() {
  if (FHandle != nullptr && ::IsWindow(FHandle)) ::DestroyWindow(FHandle);
}

}  // namespace win32app
