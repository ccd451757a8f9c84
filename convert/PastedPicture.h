// The bytes of what users paste to turn back into a picture: Base64 as the
// program writes it, a Data URI, that URI inside a CSS url(...) or an HTML
// <img> as pages and style sheets hold it, or Base64 broken into lines.
#pragma once

#include "platform/MemoryStream.h"
#include "platform/TextView.h"

namespace convert {

// Writes into `Out` the bytes that the trimmed text `Text` carries. A text
// of none of those forms is decoded, character for character, as Base64 by
// the lenient decoder, which reads any text.
void DecodePasted(platform::TTextView Text, platform::TMemoryStream& Out);

}  // namespace convert
