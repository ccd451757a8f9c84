// The picture dialog's preview: the selected picture framed and scaled to
// fit, with its size in pixels below. It decodes only what it can decode at
// once, so that selecting any file leaves the dialog answering at once.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace app {

class PicturePreview : public QWidget {
 public:
  static constexpr int kSide = 160;

  explicit PicturePreview(QWidget* parent);

  // Shows the picture at `path`. A picture too large to decode at once
  // shows only its size; a file that is no picture, or a damaged one, shows
  // nothing and reports nothing.
  void Show(const QString& path);

 private:
  void ShowSize(const QString& text);

  QLabel* picture_;
  QLabel* caption_;
};

}  // namespace app
