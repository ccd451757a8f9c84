// The main window as window tests build it: the real one, shown, with the
// shell, the boxes and the picture dialog replaced by stand-ins.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "app/win32/Application.h"
#include "app/win32/Unit1.h"
#include "tests/app/win32/StandIns.h"

namespace test {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedDialog::Reset();
    win32app::Application()->CreateForm(win32app::Form1);
    form = win32app::Form1;
    form->Shell = &shell;
    form->OpenPictureDialog1->SetShowDialog(ScriptedDialog::Show);
    form->Show();
    ::SetForegroundWindow(form->Handle());
    Pump();
  }

  void TearDown() override {
    win32app::Application()->ReleaseMainForm();
    delete form;
    win32app::Form1 = nullptr;
    Pump();
    ScriptedDialog::Reset();
  }

  // Dispatches what is waiting, as the program's loop does; false once the
  // loop would end.
  bool Pump() { return win32app::Application()->ProcessMessages(); }

  std::u16string Memo1Text() const { return form->Memo1->Text().ToUtf16(); }

  win32app::TForm1* form = nullptr;
  RecordingShell shell;
  RecordingBoxes boxes;
};

}  // namespace test
