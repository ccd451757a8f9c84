#include "ErrorText.h"

namespace design {

std::u16string MessageWithStop(std::u16string_view Message) {
  std::u16string shown(Message);
  if (!shown.empty() && shown.back() > u'.') shown += u'.';
  return shown;
}

}  // namespace design
