#include "Unit1.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "app/Application.h"
#include "app/Settings.h"
#include "app/Shell.h"
#include "convert/PictureToText.h"
#include "convert/TextToPicture.h"

namespace app {

TForm1* Form1 = nullptr;
QString ProductCode;
QString ProductTitle;

namespace {

constexpr int kClientWidth = 541;
constexpr int kClientHeight = 296;

const QString kVersionText = QStringLiteral("1.0.20150410");

const QString kPictureFilter = QStringLiteral(
    "All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico)|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico|"
    "GIF Image (*.gif)|*.gif|Portable Network Graphics (*.png)|*.png|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico|tif (*.tif)|*.tif|psd (*.psd)|*.psd");

const QStringList kBannerLines{
    QStringLiteral(" #"),
    QStringLiteral(" # 图片在线转换为Base64，移动开发、HTML5开发、必备的DataURI工具"),
    QStringLiteral(" # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式"),
    QStringLiteral(" #"),
};

const QStringList kTipsLines{
    QStringLiteral("Base64目前主要用于HTML5、移动开发等不考虑IE6的场景中。"),
    QString(),
    QStringLiteral("Base64格式"),
    QStringLiteral("data:[][;charset=][;base64],"),
    QString(),
    QStringLiteral("Base64 在CSS中的使用"),
    QStringLiteral(".demoImg{ background-image: url(\"data:image/jpg;base64,/9j/4QMZRXhpZgAASUkqAAgAAAAL....\"); }"),
    QString(),
    QStringLiteral("Base64 在HTML中的使用"),
    QStringLiteral("<img width=\"40\" height=\"30\" src=\"data:image/jpg;base64,/9j/4QMZRXhpZgAASUkqAAgAAAAL....\" />"),
};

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
  // "Tahoma" 8 pt, then fonts this desktop has that cover Latin and Chinese.
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(11);
  return font;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  // Enter presses the focused button, as on the desktop this window comes from.
  button->setAutoDefault(true);
  return button;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, QRect geometry) {
  auto* box = new QGroupBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}

std::unique_ptr<TMemo> MakeMemo(QWidget* parent, const char* name, QRect geometry,
                                const QStringList& lines, Qt::ScrollBarPolicy horizontal) {
  auto memo = std::make_unique<TMemo>(parent);
  TextBufferEdit* edit = memo->Widget();
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  edit->setWordWrap(true);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setHorizontalScrollBarPolicy(horizontal);
  edit->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  return memo;
}

// Names, and where the caption says little a description, for screen
// readers, in the language of each caption. The first page is named by the
// create handler, which gives it its caption.
void NameControls(TForm1& form) {
  const struct {
    QWidget* control;
    QString name;
    QString description;
  } controls[] = {
      {form.Button1, QStringLiteral("退出"), {}},
      {form.Button2, QStringLiteral("软件更新"), {}},
      {form.Edit_SoftVer, QStringLiteral("软件版本"), {}},
      {form.PageControl1, QStringLiteral("页面"), {}},
      {form.TabSheet3, QStringLiteral("技巧"), {}},
      {form.TabSheet2, QStringLiteral("关于"), {}},
      {form.GroupBox1, QStringLiteral("图片与Base64编码转换"), {}},
      {form.Memo1->Widget(), QStringLiteral("Base64 文本"),
       QStringLiteral("所选图片的Base64编码文本；也可粘贴Base64编码，再转换为图片 temp.png")},
      {form.Button3, QStringLiteral("本地Orvanta编码"),
       QStringLiteral("选择一个图片文件，在文本框中显示其Base64编码")},
      {form.Button4, QStringLiteral("图片Base64编码转换图片"),
       QStringLiteral("把文本框中的Base64编码转换为图片 temp.png，保存在程序所在的文件夹并打开该文件夹")},
      {form.Label2, QStringLiteral("生成的图片文件名 temp.png"), {}},
      {form.GroupBox2, QStringLiteral("Base64 使用技巧"), {}},
      {form.Memo2->Widget(), QStringLiteral("使用技巧"),
       QStringLiteral("在CSS和HTML中使用Base64 DataURI的说明")},
      {form.Label1, PublisherHost, {}},
  };
  for (const auto& c : controls) {
    c.control->setAccessibleName(c.name);
    c.control->setAccessibleDescription(c.description);
  }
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
  setFixedSize(kClientWidth, kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  Button1 = MakeButton(this, "Button1", QStringLiteral("退出"), {447, 269, 75, 25});
  Edit_SoftVer = new QLineEdit(kVersionText, this);
  Edit_SoftVer->setObjectName(QStringLiteral("Edit_SoftVer"));
  Edit_SoftVer->setGeometry(16, 270, 121, 21);
  Edit_SoftVer->setVisible(false);
  Button2 = MakeButton(this, "Button2", QStringLiteral("软件更新"), {357, 269, 75, 25});

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(0, 0, kClientWidth, 265);
  PageControl1->setStyleSheet(kTabsAsButtons);
  PageControl1->setUsesScrollButtons(false);

  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  GroupBox1 = MakeGroupBox(TabSheet1, "GroupBox1", {0, 0, 533, 233});
  Label2 = new QLabel(QStringLiteral("生成的图片文件名 temp.png"), GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(360, 204);
  Label2->adjustSize();
  Memo1 = MakeMemo(GroupBox1, "Memo1", {2, 15, 529, 178}, kBannerLines, Qt::ScrollBarAlwaysOff);
  Button3 = MakeButton(GroupBox1, "Button3", QStringLiteral("本地Orvanta编码"), {3, 199, 168, 25});
  Button4 = MakeButton(GroupBox1, "Button4", QStringLiteral("图片Base64编码转换图片"), {177, 199, 168, 25});

  TabSheet3 = new QWidget;
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  GroupBox2 = MakeGroupBox(TabSheet3, "GroupBox2", {0, 0, 533, 234});
  Memo2 = MakeMemo(GroupBox2, "Memo2", {2, 15, 529, 217}, kTipsLines, Qt::ScrollBarAlwaysOn);

  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  Label1 = new QLabel(PublisherHost, TabSheet2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(216, 104, 75, 13);
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);

  PageControl1->addTab(TabSheet1, QString());
  PageControl1->addTab(TabSheet3, QStringLiteral("技巧"));
  PageControl1->addTab(TabSheet2, QStringLiteral("关于"));
  PageControl1->setCurrentIndex(0);

  OpenPictureDialog1 = new TOpenPictureDialog(this);
  OpenPictureDialog1->SetFilter(kPictureFilter);

  setTabOrder(Button1, Button2);
  setTabOrder(Button2, PageControl1);
  setTabOrder(PageControl1, Memo1->Widget());
  setTabOrder(Memo1->Widget(), Button3);
  setTabOrder(Button3, Button4);
  Button1->setFocus();
  NameControls(*this);
}

void TForm1::WireEvents() {
  connect(Button1, &QPushButton::clicked, this, Guarded([this](bool) { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, Guarded([this](bool) { Button2Click(); }));
  connect(Button3, &QPushButton::clicked, this, Guarded([this](bool) { Button3Click(); }));
  connect(Button4, &QPushButton::clicked, this, Guarded([this](bool) { Button4Click(); }));
}

void TForm1::FormCreate() {
  ProductCode = QStringLiteral("Morvellan");
  ProductTitle = QStringLiteral("Orvanta");
  const QString version = Edit_SoftVer->text();
  setWindowTitle(ProductTitle + version);
  PageControl1->setTabText(0, ProductTitle);
  TabSheet1->setAccessibleName(ProductTitle);
}

void TForm1::Button1Click() { Close(); }

void TForm1::Button2Click() {
  const QString version = Edit_SoftVer->text();
  OpenAddress(UpdatePageBase + ProductCode + version);
}

void TForm1::Button3Click() { convert::PictureToText(*OpenPictureDialog1, *Memo1, this); }

void TForm1::Button4Click() {
  TFileManager fileManager;
  convert::TextToPicture(*Memo1, Application()->ExeName(), fileManager);
}

}  // namespace app
