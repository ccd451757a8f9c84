#include "Memo.h"

#include "platform/LargeBuffer.h"

namespace app {
namespace {

bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Calls `line(start, length)` for every line of `text`; a break at the very
// end starts no further line. Stops when `line` returns false.
template <class Visit>
void ForEachLine(const QString& text, Visit line) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !IsBreak(text[end])) ++end;
    if (!line(start, end - start)) return;
    if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : FEdit(new TextBufferEdit(parent)), FLines(FEdit) {}

std::u16string_view TMemo::Text() const {
  const QString& text = FEdit->text();
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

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
  const QString& text = FEdit->text();
  const bool newLine = !text.isEmpty() && !IsBreak(text.back());
  // Built at its final size: the line may be the whole text of a big picture.
  QString added;
  added.reserve(static_cast<qsizetype>(S.size()) + 4);
  platform::AdviseLargeBuffer(added.data(), static_cast<std::size_t>(added.capacity()) * sizeof(QChar));
  if (newLine) added += QStringLiteral("\r\n");
  added.append(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size()));
  added += QStringLiteral("\r\n");
  FEdit->appendText(added);
}

void TMemo::TMemoLines::SetUpdateState(bool Updating) {
  FEdit->setUpdatesEnabled(!Updating);
  if (!Updating) FEdit->viewport()->update();
}

}  // namespace app
