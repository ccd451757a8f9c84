// The picture file to Base64 text action.
#pragma once

#include <string>
#include <utility>

#include "convert/Surfaces.h"
#include "platform/Component.h"
#include "platform/Stream.h"

namespace convert {

// Asks for a file and replaces the text area's content with the file's
// Base64 text as one line. The encoder it makes is owned by `Owner`. Errors
// (the file cannot be opened or read) reach the caller, with the text area
// left empty.
void PictureToText(IOpenDialog& Dialog, ITextArea& Memo, platform::TComponent* Owner);

// The same for bytes that come without a file, a picture from the
// clipboard: their Base64 text replaces the area's content as one line.
void StreamToText(platform::TStream& Source, ITextArea& Memo, platform::TComponent* Owner);

// A file handed over without the dialog, dropped on the window: taken as if
// it had been picked there.
class TGivenFile : public IOpenDialog {
 public:
  explicit TGivenFile(std::string FileName) : FFileName(std::move(FileName)) {}
  bool Execute() override { return true; }
  std::string FileName() const override { return FFileName; }

 private:
  std::string FFileName;
};

}  // namespace convert
