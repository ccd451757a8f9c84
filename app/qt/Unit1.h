// The main window: the converter, tips and About tabs, the update button and
// Exit.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "app/qt/Form.h"
#include "app/qt/Memo.h"
#include "app/qt/OpenPictureDialog.h"
#include "convert/PictureText.h"
#include "design/Window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace app {

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  // Controls, as laid out; the window owns them.
  QPushButton* Button1;
  QLineEdit* Edit_SoftVer;
  QPushButton* Button2;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QLabel* Label1;
  QGroupBox* GroupBox1;
  std::unique_ptr<TMemo> Memo1;
  QPushButton* Button3;
  QPushButton* Button4;
  TOpenPictureDialog* OpenPictureDialog1;
  QWidget* TabSheet3;
  QGroupBox* GroupBox2;
  std::unique_ptr<TMemo> Memo2;
  QLabel* Label2;

  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  // The converter's own entries of Memo1's context menu (Ctrl+Shift+C is
  // the first), a picture pasted into it, and a file dropped on it or on
  // its page.
  void Memo1CopyAs(convert::TCopyForm Form);
  void Memo1PastePicture();
  void PictureDropped(const QString& FileName);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // Makes one control of the design in its parent; the dialog, which is
  // not on the window, is made but not returned.
  QWidget* Build(const design::Control& control, QWidget* parent);
  template <class Widget>
  Widget* Child(const char* name) const {
    return findChild<Widget*>(QString::fromLatin1(name));
  }
  void WireEvents();
  void ShowMemo1Menu(const QPoint& Where);

  // The file whose text Memo1 got last, whose extension names its type
  // where the bytes do not.
  std::string FPictureFile;
};

// The one main window, set before its create handler runs.
extern TForm1* Form1;

// Set by the window's create handler; kept until the program ends.
extern QString ProductCode;
extern QString ProductTitle;

}  // namespace app
