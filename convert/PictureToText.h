// The picture file to Base64 text action.
#pragma once

#include "convert/Surfaces.h"
#include "platform/Component.h"

namespace convert {

// Asks for a file and replaces the text area's content with the file's
// Base64 text as one line. The encoder it makes is owned by `Owner`. Errors
// (the file cannot be opened or read) reach the caller, with the text area
// left empty.
void PictureToText(IOpenDialog& Dialog, ITextArea& Memo, platform::TComponent* Owner);

}  // namespace convert
