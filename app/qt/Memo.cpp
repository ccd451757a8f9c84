#include "Memo.h"

#include "textarea/qt/TextBufferAccessible.h"

namespace app {

TMemo::TMemo(QWidget* parent) : TMemo(*new TextBufferEdit(parent)) {}

TMemo::TMemo(TextBufferEdit& edit) : TDocumentMemo(edit.document()), FEdit(&edit) {
  // Screen readers read and edit the memo as they do Qt's own text controls.
  TextBufferAccessible::install();
}

}  // namespace app
