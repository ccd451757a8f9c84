#include "TextToPicture.h"

#include "convert/PastedPicture.h"
#include "platform/MemoryStream.h"

namespace convert {

std::string OutputFolder(const std::string& ExeName) { return platform::ExtractFileDir(ExeName); }

std::string OutputPath(const std::string& ExeName) { return OutputFolder(ExeName) + "/temp.png"; }

void TextToPicture(const ITextArea& Memo, const std::string& ExeName, IFileManager& FileManager) {
  platform::TMemoryStream decoded;
  DecodePasted(platform::Trim(Memo.Text()), decoded);
  decoded.SetPosition(0);
  if (decoded.Size() > 1) {
    decoded.SaveToFile(OutputPath(ExeName));
    decoded.Clear();  // on disk now: nothing needs the bytes any more
    FileManager.OpenFolder(OutputFolder(ExeName));
  }
}

}  // namespace convert
