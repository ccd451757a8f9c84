// The memo: the model's memo shown in a widget built for very long lines.
#pragma once

#include "memo/DocumentMemo.h"
#include "textarea/qt/TextBufferEdit.h"

namespace app {

class TMemo : public memo::TDocumentMemo {
 public:
  explicit TMemo(QWidget* parent);

  TextBufferEdit* Widget() const { return FEdit; }

 private:
  explicit TMemo(TextBufferEdit& edit);

  TextBufferEdit* FEdit;
};

}  // namespace app
