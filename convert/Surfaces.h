// What the two conversions need of the window, kept to the few calls they
// make so that the window's controls, or a test's stand-ins, can serve.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "coder/TextStreams.h"
#include "platform/Strings.h"

namespace convert {

// A file open dialog: shows itself modally and tells whether a file was
// confirmed, and which.
class IOpenDialog {
 public:
  virtual ~IOpenDialog() = default;
  virtual bool Execute() = 0;
  virtual std::string FileName() const = 0;
};

// A multi-line text area whose text is its lines joined by CR LF.
class ITextArea {
 public:
  virtual ~ITextArea() = default;
  virtual void Clear() = 0;
  // The whole text, without a copy, in the form the area keeps it: valid
  // until the area next changes.
  virtual platform::TTextView Text() const = 0;
  virtual platform::TStrings& Lines() = 0;

  // Appends one line, as Lines().Add does, whose text `Write` puts into the
  // buffer it is handed, one byte per character (a Base64 text); when
  // `Write` raises, nothing is added. Here the text goes into a string that
  // is then added; an area that can hand out its own storage overrides
  // this, so that the line is written once, where it stays.
  virtual void AddLine(const std::function<void(coder::ILatin1TextBuffer&)>& Write) {
    std::string line;
    coder::TLatin1StringTextBuffer buffer(line);
    Write(buffer);
    Lines().Add(platform::TTextView::Latin1(line).ToUtf16());
  }
};

// Shows a folder in the system's file manager, without waiting for it and
// without reporting whether it opened.
class IFileManager {
 public:
  virtual ~IFileManager() = default;
  virtual void OpenFolder(const std::string& Folder) = 0;
};

}  // namespace convert
