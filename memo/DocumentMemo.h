// A memo over the text area's model: what the conversions see of a text
// area, the same on every system's window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "convert/PictureText.h"
#include "convert/Surfaces.h"
#include "platform/Strings.h"
#include "textarea/core/TextDocument.h"

namespace memo {

// The document's text as lines joined by CR LF. A line added is written
// straight into the storage that the document then keeps, so a line added
// to an empty memo (a picture's whole text) is never copied.
class TDocumentMemo : public convert::ITextArea {
 public:
  // `document` must outlive the memo.
  explicit TDocumentMemo(textarea::TextDocument& document);

  void Clear() override { FDocument.clear(); }
  platform::TTextView Text() const override { return FDocument.text(); }
  platform::TStrings& Lines() override { return FLines; }
  void AddLine(const std::function<void(coder::ILatin1TextBuffer&)>& Write) override;

  // The text as a picture's Base64, for its copies, as convert::TPictureText
  // gives it. Whether it is Base64 is read once for each state of the text:
  // the menu's entries, the copy chosen from it and the copies that follow
  // do not read a big picture's text again.
  bool HoldsPicture() const;
  std::optional<convert::TPictureText> PictureText(std::string_view FileName) const;

 private:
  const convert::TBase64Scan& Base64Scan() const;

  class TLines : public platform::TStrings {
   public:
    explicit TLines(TDocumentMemo& memo) : FMemo(memo) {}
    int Count() const override;
    std::u16string Get(int Index) const override;
    // Appends the line and a CR LF, starting a new line first when the
    // text does not end with one.
    void Add(const std::u16string& S) override;
    void Clear() override { FMemo.Clear(); }

   private:
    TDocumentMemo& FMemo;
  };

  textarea::TextDocument& FDocument;
  TLines FLines;
  // Base64Scan's answer, with the document's revision it was read at.
  mutable std::optional<std::pair<std::uint64_t, convert::TBase64Scan>> FScan;
};

}  // namespace memo
