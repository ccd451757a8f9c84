// Any pasted text, read for what it carries (a Data URI, a CSS or HTML
// snippet holding one, Base64 in lines), gives the same bytes whether the
// area keeps it one byte per character or as UTF-16, and a snippet's frame
// of any shape is read without running out of stack or time.
//
// Input: the text, one character per byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "convert/PastedPicture.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string units(data, data + size);
  platform::TMemoryStream latin1;
  platform::TMemoryStream utf16;
  convert::DecodePasted(platform::Trim(platform::TTextView::Latin1(bytes)), latin1);
  convert::DecodePasted(platform::Trim(units), utf16);
  fuzz::Check(
      latin1.Size() == utf16.Size() &&
          (latin1.Size() == 0 || std::memcmp(latin1.Memory(), utf16.Memory(), latin1.Size()) == 0),
      "the two forms of the text");
  return 0;
}
