// The picture open dialog: Qt's own file dialog with a preview of the
// selected picture beside the file list.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

#include "convert/Surfaces.h"

class QWidget;

namespace app {

class TOpenPictureDialog : public QObject, public convert::IOpenDialog {
  Q_OBJECT

 public:
  explicit TOpenPictureDialog(QWidget* parent);

  // "description|patterns|description|patterns...", patterns separated by ";".
  void SetFilter(const QString& Filter);
  QString Filter() const { return FFilter; }
  // The entry the dialog opens on: the first at first, then the one chosen
  // in the last confirmed run.
  int FilterIndex() const { return FFilterIndex; }

  bool Execute() override;
  std::string FileName() const override;

 private:
  QWidget* FParent;
  QString FFilter;
  QStringList FDescriptions;
  QStringList FPatterns;
  int FFilterIndex = 0;
  QString FFileName;
};

}  // namespace app
