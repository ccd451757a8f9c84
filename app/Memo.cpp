#include "Memo.h"

#include <algorithm>

#include "platform/LargeBuffer.h"
#include "textarea/qt/TextBufferAccessible.h"
#include "textarea/qt/TextBufferString.h"

namespace app {
namespace {

// Calls `line(start, length)` for every line of `text`; a break at the very
// end starts no further line. Stops when `line` returns false.
template <class Visit>
void ForEachLine(const QString& text, Visit line) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    if (!line(start, end - start)) return;
    if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
}

// A line in the string that the widget takes as it is: the break it needs
// before it, if any, then its text, written in place, then CR LF.
class TLineBuffer final : public coder::ITextBuffer {
 public:
  explicit TLineBuffer(bool NewLine) : FStart(NewLine ? 2 : 0) {}

  char16_t* SetLength(std::int64_t Length) override {
    const qsizetype size = FStart + static_cast<qsizetype>(Length) + 2;
    if (size > FText.capacity()) {
      // Made at its final size and advised before its first touch: the
      // line may be the whole text of a big picture. The room left after it
      // lets the first keys typed at the end go in without a copy of it all.
      // A line written in many pieces grows by half again each time.
      const qsizetype capacity = std::max(size + std::max<qsizetype>(size / 64, 4096),
                                          FText.capacity() + FText.capacity() / 2);
      QString grown;
      grown.reserve(capacity);
      platform::AdviseLargeBuffer(grown.data(), static_cast<std::size_t>(capacity) * sizeof(QChar));
      grown.resize(size);
      std::copy(FText.cbegin(), FText.cbegin() + std::min(FText.size(), FStart + FLength),
                grown.begin());
      FText.swap(grown);
    } else {
      FText.resize(size);
    }
    if (FStart > 0) FText[0] = u'\r', FText[1] = u'\n';
    FLength = static_cast<qsizetype>(Length);
    return reinterpret_cast<char16_t*>(FText.data()) + FStart;
  }

  // The whole line, with its CR LF.
  QString Finish() {
    SetLength(FLength);
    FText[FStart + FLength] = u'\r';
    FText[FStart + FLength + 1] = u'\n';
    return std::move(FText);
  }

 private:
  qsizetype FStart;
  qsizetype FLength = 0;
  QString FText;
};

// Appends a line and a CR LF, starting a new line first when the text does
// not end with one.
void AppendLine(TextBufferEdit* edit, const std::function<void(coder::ITextBuffer&)>& write) {
  const QString& text = edit->text();
  TLineBuffer line(!text.isEmpty() && !isLineBreak(text.back()));
  write(line);
  edit->appendText(line.Finish());
}

}  // namespace

TMemo::TMemo(QWidget* parent) : FEdit(new TextBufferEdit(parent)), FLines(FEdit) {
  // Screen readers read and edit the memo as they do Qt's own text controls.
  TextBufferAccessible::install();
}

void TMemo::AddLine(const std::function<void(coder::ITextBuffer&)>& Write) {
  AppendLine(FEdit, Write);
}

std::u16string_view TMemo::Text() const { return viewOf(FEdit->text()); }

int TMemo::TMemoLines::Count() const {
  int count = 0;
  ForEachLine(FEdit->text(), [&count](qsizetype, qsizetype) { return ++count, true; });
  return count;
}

std::u16string TMemo::TMemoLines::Get(int Index) const {
  std::u16string found;
  int i = 0;
  ForEachLine(FEdit->text(), [&](qsizetype start, qsizetype length) {
    if (i++ != Index) return true;
    found = FEdit->text().mid(start, length).toStdU16String();
    return false;
  });
  return found;
}

void TMemo::TMemoLines::Add(const std::u16string& S) {
  AppendLine(FEdit, [&S](coder::ITextBuffer& line) {
    std::copy(S.begin(), S.end(), line.SetLength(static_cast<std::int64_t>(S.size())));
  });
}

void TMemo::TMemoLines::SetUpdateState(bool Updating) {
  FEdit->setUpdatesEnabled(!Updating);
  if (!Updating) FEdit->viewport()->update();
}

}  // namespace app
