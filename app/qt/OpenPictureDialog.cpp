#include "OpenPictureDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QSettings>

#include "app/qt/PicturePreview.h"

namespace app {
namespace {

// Qt reads the patterns of a filter from its description, separated by
// spaces; ours are separated by ";" and are applied to the list directly.
void ApplyPatterns(QFileDialog& dialog, const QString& patterns) {
  if (auto* model = dialog.findChild<QFileSystemModel*>())
    model->setNameFilters(patterns.split(u';', Qt::SkipEmptyParts));
}

// Qt's file dialog records the folders it visited, its last folder and its
// view in a "QtProject" settings file of the user's when it closes. This
// program keeps no settings and no record of anyone's folders, so the
// user's settings files are placed under /dev/null, where none can ever be
// made: the dialog then starts from its defaults and writes nothing.
void KeepNoSettings() {
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

}  // namespace

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent) : QObject(parent), FParent(parent) {
  setObjectName(QStringLiteral("OpenPictureDialog1"));
  KeepNoSettings();
}

void TOpenPictureDialog::SetFilter(const QString& Filter) {
  FFilter = Filter;
  FDescriptions.clear();
  FPatterns.clear();
  const QStringList parts = Filter.split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    FDescriptions << parts[i];
    FPatterns << parts[i + 1];
  }
  FFilterIndex = 0;
}

std::string TOpenPictureDialog::FileName() const {
  return QFile::encodeName(FFileName).toStdString();
}

bool TOpenPictureDialog::Execute() {
  QFileDialog dialog(FParent);
  dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name is taken as it stands; opening the file tells whether it is
  // there.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(FDescriptions);

  auto* preview = new PicturePreview(&dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::Show);

  connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &dialog](const QString& chosen) {
    const qsizetype index = FDescriptions.indexOf(chosen);
    if (index >= 0) ApplyPatterns(dialog, FPatterns[index]);
  });
  if (FFilterIndex < FDescriptions.size()) {
    dialog.selectNameFilter(FDescriptions[FFilterIndex]);
    ApplyPatterns(dialog, FPatterns[FFilterIndex]);
  }

  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FFileName = dialog.selectedFiles().constFirst();
  FFilterIndex =
      static_cast<int>(std::max<qsizetype>(FDescriptions.indexOf(dialog.selectedNameFilter()), 0));
  return true;
}

}  // namespace app
