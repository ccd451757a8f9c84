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
// on, a "palette" of role names to colours, and a "styleSheet".
struct Style {
  QString name;
  QString base;
  QPalette palette;
  QString styleSheet;
};

QPalette ReadPalette(const QJsonObject& roles) {
  QPalette palette;
  const QMetaEnum names = QMetaEnum::fromType<QPalette::ColorRole>();
  for (auto it = roles.begin(); it != roles.end(); ++it) {
    bool known = false;
    const int role = names.keyToValue(it.key().toLatin1().constData(), &known);
    if (known) palette.setColor(static_cast<QPalette::ColorRole>(role), QColor(it.value().toString()));
  }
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
    styles.push_back({name, object.value(QStringLiteral("base")).toString(),
                      ReadPalette(object.value(QStringLiteral("palette")).toObject()),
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
