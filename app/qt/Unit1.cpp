#include "Unit1.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <map>
#include <span>

#include "app/qt/Application.h"
#include "app/qt/PictureTransfer.h"
#include "app/qt/Shell.h"
#include "convert/PictureToText.h"
#include "convert/TextToPicture.h"
#include "design/MemoMenu.h"
#include "design/Product.h"
#include "platform/MemoryStream.h"
#include "textarea/qt/TextBufferString.h"

namespace app {

TForm1* Form1 = nullptr;
QString ProductCode;
QString ProductTitle;

namespace {

// Tabs drawn as buttons: each a raised button, the current one pressed in.
const QString kTabsAsButtons = QStringLiteral(
    "QTabWidget::pane { border: none; }"
    "QTabBar::tab { background: #e1e1e1; border: 1px solid #adadad; padding: 3px 10px;"
    " margin: 2px 3px 2px 0; }"
    "QTabBar::tab:selected { background: #cce4f7; }"
    "QTabBar::tab:hover:!selected { background: #e5f1fb; }"
    // The focused tab: a frame in the colour of a focused button's, which
    // only the focus draws, in place of the style's faint dotted line under
    // the text.
    "QTabBar::tab:focus { border-color: #0078d7; }"
    "QTabBar { outline: none; }");

QFont WindowFont() {
  // The design's family, then fonts this desktop has that cover Latin and
  // Chinese.
  const design::Font& design = design::WindowFont();
  QStringList families{toQString(design.family)};
  for (std::u16string_view fallback : design.fallbacks) families << toQString(fallback);
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(design.pixel_height);
  return font;
}

QString NameOf(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QRect RectOf(const design::Bounds& b) { return {b.left, b.top, b.width, b.height}; }

QString TextOfLines(std::span<const std::u16string_view> lines) {
  QString text;
  for (std::u16string_view line : lines) text += toQString(line) + QStringLiteral("\r\n");
  return text;
}

}  // namespace

TForm1::TForm1() {
  BuildControls();
  WireEvents();
  OnCreate = [this] { FormCreate(); };
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  setFont(WindowFont());
  setFixedSize(design::kClientWidth, design::kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  std::map<std::string_view, QWidget*> built{{"Form1", this}};
  for (const design::Control& control : design::Controls()) {
    if (QWidget* widget = Build(control, built.at(control.parent))) built[control.name] = widget;
  }
  Button1 = Child<QPushButton>("Button1");
  Edit_SoftVer = Child<QLineEdit>("Edit_SoftVer");
  Button2 = Child<QPushButton>("Button2");
  PageControl1 = Child<QTabWidget>("PageControl1");
  TabSheet1 = Child<QWidget>("TabSheet1");
  TabSheet2 = Child<QWidget>("TabSheet2");
  Label1 = Child<QLabel>("Label1");
  GroupBox1 = Child<QGroupBox>("GroupBox1");
  Button3 = Child<QPushButton>("Button3");
  Button4 = Child<QPushButton>("Button4");
  TabSheet3 = Child<QWidget>("TabSheet3");
  GroupBox2 = Child<QGroupBox>("GroupBox2");
  Label2 = Child<QLabel>("Label2");
  PageControl1->setCurrentIndex(0);

  // Siblings follow the design's order; Qt puts each container's controls
  // after the container itself.
  const design::Control* previous = nullptr;
  for (const design::Control* control : design::TabOrder()) {
    if (previous != nullptr && previous->parent == control->parent)
      setTabOrder(built.at(previous->name), built.at(control->name));
    previous = control;
  }
  Button1->setFocus();
}

QWidget* TForm1::Build(const design::Control& control, QWidget* parent) {
  QWidget* widget = nullptr;
  switch (control.kind) {
    case design::Kind::kButton: {
      auto* button = new QPushButton(toQString(control.text), parent);
      // Enter presses the focused button, as on the desktop this window comes from.
      button->setAutoDefault(true);
      widget = button;
      break;
    }
    case design::Kind::kEdit:
      widget = new QLineEdit(toQString(control.text), parent);
      break;
    case design::Kind::kPageControl: {
      auto* pages = new QTabWidget(parent);
      pages->setStyleSheet(kTabsAsButtons);
      pages->setUsesScrollButtons(false);
      widget = pages;
      break;
    }
    case design::Kind::kPage:
      widget = new QWidget;
      static_cast<QTabWidget*>(parent)->addTab(widget, toQString(control.text));
      break;
    case design::Kind::kGroupBox:
      widget = new QGroupBox(parent);
      break;
    case design::Kind::kLabel: {
      auto* label = new QLabel(toQString(control.text), parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(control.wraps);
      widget = label;
      break;
    }
    case design::Kind::kMemo: {
      auto memo = std::make_unique<TMemo>(parent);
      TextBufferEdit* edit = memo->Widget();
      edit->setWordWrap(true);
      edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      edit->setHorizontalScrollBarPolicy(control.scroll_bars == design::ScrollBars::kBoth
                                             ? Qt::ScrollBarAlwaysOn
                                             : Qt::ScrollBarAlwaysOff);
      edit->setText(TextOfLines(control.lines));
      widget = edit;
      static_assert(std::size(design::kMemoNames) == 2, "a field for each text area");
      std::unique_ptr<TMemo>* const fields[] = {&Memo1, &Memo2};
      *fields[design::MemoIndex(control.name)] = std::move(memo);
      break;
    }
    case design::Kind::kOpenDialog:
      OpenPictureDialog1 = new TOpenPictureDialog(this);
      OpenPictureDialog1->SetFilter(toQString(design::kPictureFilter));
      return nullptr;
  }
  widget->setObjectName(NameOf(control.name));
  if (control.kind != design::Kind::kPage) {
    if (control.fits_text) {
      widget->move(control.bounds.left, control.bounds.top);
      widget->adjustSize();
    } else {
      widget->setGeometry(RectOf(control.bounds));
    }
  }
  if (!control.visible) widget->hide();
  widget->setAccessibleName(toQString(control.accessible_name));
  widget->setAccessibleDescription(toQString(control.accessible_description));
  return widget;
}

void TForm1::WireEvents() {
  connect(Button1, &QPushButton::clicked, this, Guarded([this](bool) { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, Guarded([this](bool) { Button2Click(); }));
  connect(Button3, &QPushButton::clicked, this, Guarded([this](bool) { Button3Click(); }));
  connect(Button4, &QPushButton::clicked, this, Guarded([this](bool) { Button4Click(); }));
  // Memo1's menu, keys and drops, and drops anywhere on its page.
  for (QWidget* target :
       {static_cast<QWidget*>(Memo1->Widget()), TabSheet1, static_cast<QWidget*>(GroupBox1)}) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const bool onMemo = watched == Memo1->Widget();
  switch (event->type()) {
    case QEvent::ContextMenu:
      if (!onMemo) break;
      ShowMemo1Menu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    case QEvent::KeyPress: {
      if (!onMemo) break;
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_C &&
          key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        Guarded([this] { Memo1CopyAs(convert::TCopyForm::DataUri); })();
        return true;
      }
      // Ctrl+V with a picture and no text on the clipboard: the picture.
      if (key->matches(QKeySequence::Paste) &&
          HoldsPicture(QGuiApplication::clipboard()->mimeData())) {
        Guarded([this] { Memo1PastePicture(); })();
        return true;
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFile(drag->mimeData()).isEmpty()) break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString file = DroppedFile(drop->mimeData());
      if (file.isEmpty()) break;
      drop->acceptProposedAction();
      Guarded([this, file] { PictureDropped(file); })();
      return true;
    }
    default:
      break;
  }
  return TForm::eventFilter(watched, event);
}

void TForm1::ShowMemo1Menu(const QPoint& Where) {
  QMenu* menu = Memo1->Widget()->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  const bool picture = Memo1->HoldsPicture();
  const auto add = [&](const design::MenuEntry& entry, bool enabled, auto handler) {
    QAction* action = menu->addAction(toQString(entry.text));
    action->setObjectName(NameOf(entry.name));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, Guarded([handler](bool) { handler(); }));
    return action;
  };
  add(design::kCopyAsDataUri, picture, [this] {
    Memo1CopyAs(convert::TCopyForm::DataUri);
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  add(design::kCopyAsCssBackground, picture,
      [this] { Memo1CopyAs(convert::TCopyForm::CssBackground); });
  add(design::kCopyAsHtmlImage, picture, [this] { Memo1CopyAs(convert::TCopyForm::HtmlImage); });
  add(design::kPastePicture,
      !Memo1->Widget()->isReadOnly() && HoldsPicture(QGuiApplication::clipboard()->mimeData()),
      [this] { Memo1PastePicture(); });
  menu->popup(Where);
}

void TForm1::FormCreate() {
  ProductCode = toQString(design::kProductCode);
  ProductTitle = toQString(design::kProductTitle);
  const QString version = Edit_SoftVer->text();
  setWindowTitle(ProductTitle + version);
  PageControl1->setTabText(0, ProductTitle);
  TabSheet1->setAccessibleName(ProductTitle);
}

void TForm1::Button1Click() { Close(); }

void TForm1::Button2Click() {
  const QString version = Edit_SoftVer->text();
  OpenAddress(toQString(design::UpdateAddress(viewOf(ProductCode), viewOf(version))));
}

void TForm1::Button3Click() {
  convert::PictureToText(*OpenPictureDialog1, *Memo1, this);
  FPictureFile = OpenPictureDialog1->FileName();
}

void TForm1::Button4Click() {
  TFileManager fileManager;
  convert::TextToPicture(*Memo1, Application()->ExeName(), fileManager);
}

void TForm1::Memo1CopyAs(convert::TCopyForm Form) {
  const auto picture = Memo1->PictureText(FPictureFile);
  if (picture) CopyToClipboard(*picture, Form, *Memo1->Widget());
}

void TForm1::Memo1PastePicture() {
  const std::optional<QByteArray> png = PastedPicture(QGuiApplication::clipboard()->mimeData());
  if (!png) return;
  platform::TMemoryStream bytes;
  bytes.Write(png->constData(), png->size());
  bytes.SetPosition(0);
  FPictureFile.clear();
  convert::StreamToText(bytes, *Memo1, this);
}

void TForm1::PictureDropped(const QString& FileName) {
  FPictureFile.clear();
  convert::TGivenFile dropped(FileName.toStdString());
  convert::PictureToText(dropped, *Memo1, this);
  FPictureFile = dropped.FileName();
}

}  // namespace app
