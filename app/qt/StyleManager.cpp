#include "StyleManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPalette>
#include <QStyleFactory>

#include <vector>

namespace app {
namespace {

// A style file is a JSON object: its "name", the Qt "base" style it builds
// on, a "palette" of role names to colours, the colours that differ for
// disabled controls in "disabledPalette", and a "styleSheet".
struct Style {
  QString name;
  QString base;
  QPalette palette;
  QString styleSheet;
};

// Sets the colours of `roles` in `group`, or in every group for All.
void ReadColors(const QJsonObject& roles, QPalette::ColorGroup group, QPalette& palette) {
  const QMetaEnum names = QMetaEnum::fromType<QPalette::ColorRole>();
  for (auto it = roles.begin(); it != roles.end(); ++it) {
    bool known = false;
    const int role = names.keyToValue(it.key().toLatin1().constData(), &known);
    if (known) {
      palette.setColor(group, static_cast<QPalette::ColorRole>(role),
                       QColor(it.value().toString()));
    }
  }
}

QPalette ReadPalette(const QJsonObject& style) {
  QPalette palette;
  ReadColors(style.value(QStringLiteral("palette")).toObject(), QPalette::All, palette);
  ReadColors(style.value(QStringLiteral("disabledPalette")).toObject(), QPalette::Disabled,
             palette);
  return palette;
}

std::vector<Style> LoadStyles() {
  std::vector<Style> styles;
  const QDir folder(QStringLiteral(":/styles"));
  for (const QString& entry : folder.entryList(QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(entry));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const QString name = object.value(QStringLiteral("name")).toString();
    if (name.isEmpty()) continue;
    styles.push_back({name, object.value(QStringLiteral("base")).toString(), ReadPalette(object),
                      object.value(QStringLiteral("styleSheet")).toString()});
  }
  return styles;
}

const std::vector<Style>& Registered() {
  static const std::vector<Style> styles = LoadStyles();
  return styles;
}

}  // namespace

QStringList TStyleManager::StyleNames() {
  QStringList names;
  for (const Style& style : Registered()) names << style.name;
  return names;
}

bool TStyleManager::TrySetStyle(const QString& Name, bool ShowErrorDialog) {
  for (const Style& style : Registered()) {
    if (style.name.compare(Name, Qt::CaseInsensitive) != 0) continue;
    if (!style.base.isEmpty()) QApplication::setStyle(QStyleFactory::create(style.base));
    QApplication::setPalette(style.palette);
    qApp->setStyleSheet(style.styleSheet);
    return true;
  }
  if (ShowErrorDialog) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QStringLiteral("Style '%1' not found").arg(Name), QMessageBox::Close);
    box.setObjectName(QStringLiteral("StyleNotFoundBox"));
    box.exec();
  }
  return false;
}

}  // namespace app
