#include "Form.h"

#include "app/Application.h"

namespace app {

void TForm::DoCreate() {
  if (OnCreate) Guarded(OnCreate)();
}

}  // namespace app
