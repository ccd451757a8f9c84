// The Base64 text to picture file action.
#pragma once

#include <string>

#include "convert/Surfaces.h"

namespace convert {

// The file the decoded bytes go to: "temp.png" in the executable's folder.
std::string OutputPath(const std::string& ExeName);
std::string OutputFolder(const std::string& ExeName);

// Decodes what the text area holds, trimmed (see DecodePasted), and, when
// more than one byte comes out, saves the bytes to the output file and shows
// its folder. The save replaces the file only once all bytes are written; errors reach the caller
// and then the file manager is not started.
void TextToPicture(const ITextArea& Memo, const std::string& ExeName, IFileManager& FileManager);

}  // namespace convert
