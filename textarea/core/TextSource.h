// The text a layout reads: a document's, or a test's.
#pragma once

#include "textarea/core/TextRules.h"

namespace textarea {

class TextSource {
 public:
  // The whole text as it is now; an edit may move it.
  virtual TextView text() const = 0;

 protected:
  ~TextSource() = default;
};

}  // namespace textarea
