// The text a layout reads, kept wherever its front end keeps it: Qt's
// widget keeps a QString that it shares with the clipboard and with screen
// readers.
#pragma once

#include <string_view>

namespace textarea {

class TextSource {
 public:
  // The whole text as it is now; an edit may move it.
  virtual std::u16string_view text() const = 0;

 protected:
  ~TextSource() = default;
};

}  // namespace textarea
