// Stand-ins for what window tests must not reach for real: the picture
// dialog, when a test scripts the file it returns, and the browser and file
// manager, whose requests are recorded instead.
#pragma once

#include <QFile>
#include <QList>
#include <QObject>
#include <QUrl>

#include <string>

#include "app/qt/OpenPictureDialog.h"

namespace test {

// Returns `chosen` without showing anything: Qt's own dialog opens a chosen
// folder instead of returning it, and takes a good part of a second to show.
class ScriptedPictureDialog : public app::TOpenPictureDialog {
 public:
  using TOpenPictureDialog::TOpenPictureDialog;
  QString chosen;
  bool Execute() override { return true; }
  std::string FileName() const override { return QFile::encodeName(chosen).toStdString(); }
};

// Receives what the window hands to the browser and the file manager, once
// installed with QDesktopServices::setUrlHandler(scheme, &recorder, "open").
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

}  // namespace test
