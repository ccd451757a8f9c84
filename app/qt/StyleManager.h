// Application-wide visual styles, embedded in the executable as resources
// under ":/styles/", each carrying its own style name.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

class TStyleManager {
 public:
  // Applies the style whose name matches `Name` without regard to case, to
  // the whole application. When there is none, shows "Style '<Name>' not
  // found" if `ShowErrorDialog`, and returns false.
  static bool TrySetStyle(const QString& Name, bool ShowErrorDialog = true);
  // The names of the embedded styles, loaded on first use.
  static QStringList StyleNames();
};

}  // namespace app
