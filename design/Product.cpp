#include "Product.h"

namespace design {

std::u16string UpdateAddress(std::u16string_view ProductCode, std::u16string_view Version) {
  std::u16string address(kUpdatePageBase);
  address += ProductCode;
  address += Version;
  return address;
}

}  // namespace design
