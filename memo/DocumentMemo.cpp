#include "memo/DocumentMemo.h"

#include <algorithm>
#include <utility>

namespace memo {
namespace {

using textarea::TextIndex;
using textarea::TextStorage;

// Calls `line(start, length)` for every line of `text`; a break at the very
// end starts no further line. Stops when `line` returns false.
template <class Visit>
void ForEachLine(textarea::TextView text, Visit line) {
  const auto size = static_cast<TextIndex>(text.size());
  TextIndex start = 0;
  while (start < size) {
    TextIndex end = start;
    while (end < size && !textarea::isLineBreak(text[end])) ++end;
    if (!line(start, end - start)) return;
    if (end + 1 < size && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
}

// A line in the storage that the document takes as it is: the break it
// needs before it, if any, then its text, written in place, then CR LF.
class TLineBuffer final : public coder::ILatin1TextBuffer {
 public:
  explicit TLineBuffer(bool NewLine) : FStart(NewLine ? 2 : 0) {}

  std::uint8_t* SetLength(std::int64_t Length) override {
    FLength = static_cast<TextIndex>(Length);
    std::uint8_t* bytes = FText.resizeLatin1(FStart + FLength + 2);
    if (FStart > 0) bytes[0] = '\r', bytes[1] = '\n';
    return bytes + FStart;
  }

  // The whole line, with its CR LF.
  TextStorage Finish() {
    std::uint8_t* end = SetLength(FLength) + FLength;
    end[0] = '\r';
    end[1] = '\n';
    return std::move(FText);
  }

 private:
  TextIndex FStart;
  TextIndex FLength = 0;
  TextStorage FText;
};

}  // namespace

TDocumentMemo::TDocumentMemo(textarea::TextDocument& document)
    : FDocument(document), FLines(*this) {}

void TDocumentMemo::AddLine(const std::function<void(coder::ILatin1TextBuffer&)>& Write) {
  const textarea::TextView text = FDocument.text();
  TLineBuffer line(!text.empty() && !textarea::isLineBreak(text.back()));
  Write(line);
  FDocument.append(line.Finish());
}

const convert::TBase64Scan& TDocumentMemo::Base64Scan() const {
  if (!FScan || FScan->first != FDocument.revision())
    FScan.emplace(FDocument.revision(), convert::TPictureText::Scan(Text()));
  return FScan->second;
}

bool TDocumentMemo::HoldsPicture() const {
  return convert::TPictureText::Holds(Text(), Base64Scan());
}

std::optional<convert::TPictureText> TDocumentMemo::PictureText(std::string_view FileName) const {
  return convert::TPictureText::Of(Text(), Base64Scan(), FileName);
}

int TDocumentMemo::TLines::Count() const {
  int count = 0;
  ForEachLine(FMemo.Text(), [&count](TextIndex, TextIndex) { return ++count, true; });
  return count;
}

std::u16string TDocumentMemo::TLines::Get(int Index) const {
  std::u16string found;
  int i = 0;
  const textarea::TextView text = FMemo.Text();
  ForEachLine(text, [&](TextIndex start, TextIndex length) {
    if (i++ != Index) return true;
    found =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)).ToUtf16();
    return false;
  });
  return found;
}

void TDocumentMemo::TLines::Add(const std::u16string& S) {
  // A line of any characters: added as it stands, starting a new line
  // first when the text does not end with one.
  const textarea::TextView text = FMemo.Text();
  std::u16string line;
  if (!text.empty() && !textarea::isLineBreak(text.back())) line = u"\r\n";
  line += S;
  line += u"\r\n";
  FMemo.FDocument.append(TextStorage(line));
}

}  // namespace memo
