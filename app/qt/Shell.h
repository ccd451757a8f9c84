// Handing an address to the default browser, or a folder to the file
// manager: never waits, never reports whether it worked.
#pragma once

#include <QString>

#include "convert/Surfaces.h"

namespace app {

void OpenAddress(const QString& address);
void OpenFolder(const QString& folder);

// The file manager for the conversions.
class TFileManager : public convert::IFileManager {
 public:
  void OpenFolder(const std::string& Folder) override;
};

}  // namespace app
