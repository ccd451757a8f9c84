#include "textarea/qt/TextBufferOffer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "textarea/qt/TextBufferString.h"

using textarea::TextIndex;
using textarea::TextRange;
using textarea::TextStorage;
using textarea::TextView;

namespace {

const QString kPlainText = QStringLiteral("text/plain");

TextView piece(TextView text, TextIndex start, TextIndex end) {
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// The text handed over, written once into a string of the whole length.
QString stringOf(const QString& before, TextView text, const QString& after) {
  if (before.isEmpty() && after.isEmpty()) return toQString(text);
  QString whole;
  whole.reserve(before.size() + static_cast<qsizetype>(text.size()) + after.size());
  whole.append(before);
  if (text.IsLatin1()) {
    whole.append(QLatin1String(reinterpret_cast<const char*>(text.Bytes()),
                               static_cast<qsizetype>(text.size())));
  } else {
    whole.append(QStringView(text.Units().data(), static_cast<qsizetype>(text.size())));
  }
  whole.append(after);
  return whole;
}

// The bytes other programs get: UTF-8, which a text of ASCII alone already
// is, as a big picture's Base64 text is. Written once, into a block of the
// whole length.
QByteArray utf8Of(const QString& before, TextView text, const QString& after) {
  if (text.IsLatin1() && std::all_of(text.Bytes(), text.Bytes() + text.size(),
                                     [](std::uint8_t byte) { return byte < 0x80; })) {
    const QByteArray head = before.toUtf8();
    const QByteArray tail = after.toUtf8();
    QByteArray bytes;
    bytes.reserve(head.size() + static_cast<qsizetype>(text.size()) + tail.size());
    bytes.append(head);
    bytes.append(reinterpret_cast<const char*>(text.Bytes()), static_cast<qsizetype>(text.size()));
    bytes.append(tail);
    return bytes;
  }
  return stringOf(before, text, after).toUtf8();
}

}  // namespace

TextBufferOffer::TextBufferOffer(const textarea::TextDocument& document, Kind kind)
    : document_(&document), kind_(kind) {
  if (document.hasSelection()) range_ = document.selection();
}

TextBufferOffer::TextBufferOffer(const textarea::TextDocument& document, TextRange range,
                                 QString before, QString after)
    : document_(&document),
      kind_(Kind::Copy),
      range_(range),
      before_(std::move(before)),
      after_(std::move(after)) {}

TextBufferOffer::TextBufferOffer(TextStorage text, QString before, QString after)
    : document_(nullptr),
      kind_(Kind::Copy),
      kept_(std::move(text)),
      before_(std::move(before)),
      after_(std::move(after)) {}

bool TextBufferOffer::offers() const { return kept_ || range_; }

TextView TextBufferOffer::text() const {
  if (kept_) return kept_->view();
  if (!range_ || document_ == nullptr) return {};
  return piece(document_->text(), range_->first, range_->second);
}

void TextBufferOffer::textReplaced(TextIndex position, TextView removed, TextIndex inserted) {
  if (!range_) return;
  const auto [start, end] = *range_;
  const auto length = static_cast<TextIndex>(removed.size());
  if (position + length <= start) {
    // Before the offered characters, which move with it.
    range_ = TextRange{start + inserted - length, end + inserted - length};
  } else if (position < end) {
    if (kind_ == Kind::Copy) keepCopy(position, removed, inserted);
    range_.reset();
  }
}

void TextBufferOffer::keepCopy(TextIndex position, TextView removed, TextIndex inserted) {
  // The document now holds the text as it was before `position` and after
  // the removed characters; these are in `removed`.
  const auto [start, end] = *range_;
  const TextView now = document_->text();
  const TextIndex removedEnd = position + static_cast<TextIndex>(removed.size());
  TextStorage kept;
  if (start < position) kept.append(piece(now, start, std::min(end, position)));
  const TextIndex from = std::max(start, position);
  const TextIndex to = std::min(end, removedEnd);
  if (from < to) kept.append(piece(removed, from - position, to - position));
  if (end > removedEnd) {
    const TextIndex after = std::max(start, removedEnd);
    const TextIndex shift = position + inserted - removedEnd;
    kept.append(piece(now, after + shift, end + shift));
  }
  kept_ = std::move(kept);
}

void TextBufferOffer::textReset(TextView removed) {
  if (range_ && kind_ == Kind::Copy) kept_.emplace(piece(removed, range_->first, range_->second));
  range_.reset();
}

void TextBufferOffer::selectionMoved() {
  if (kind_ == Kind::Selection && document_ != nullptr && document_->hasSelection()) {
    range_ = document_->selection();
  }
}

void TextBufferOffer::documentGone() {
  if (range_ && kind_ == Kind::Copy) kept_.emplace(text());
  range_.reset();
  document_ = nullptr;
}

QStringList TextBufferOffer::formats() const {
  return offers() ? QStringList{kPlainText} : QStringList{};
}

bool TextBufferOffer::hasFormat(const QString& type) const {
  return type == kPlainText && offers();
}

QVariant TextBufferOffer::retrieveData(const QString& type, QMetaType as) const {
  if (!hasFormat(type)) return {};
  if (as.id() == QMetaType::QByteArray) return utf8Of(before_, text(), after_);
  return stringOf(before_, text(), after_);
}

TextBufferOffers::~TextBufferOffers() {
  forEach([](TextBufferOffer& offer) { offer.documentGone(); });
  if (primary_) QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

void TextBufferOffers::offerPrimarySelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!document_.hasSelection() || !clipboard->supportsSelection()) return;
  primary_ = new TextBufferOffer(document_, TextBufferOffer::Kind::Selection);
  clipboard->setMimeData(primary_, QClipboard::Selection);
}

void TextBufferOffers::copy() {
  if (!document_.hasSelection()) return;
  copy_ = new TextBufferOffer(document_, TextBufferOffer::Kind::Copy);
  QGuiApplication::clipboard()->setMimeData(copy_);
}

void TextBufferOffers::copy(TextRange range, const QString& before, const QString& after) {
  copy_ = new TextBufferOffer(document_, range, before, after);
  QGuiApplication::clipboard()->setMimeData(copy_);
}

void TextBufferOffers::copy(TextView text, const QString& before, const QString& after) {
  copy_ = new TextBufferOffer(TextStorage(text), before, after);
  QGuiApplication::clipboard()->setMimeData(copy_);
}

QMimeData* TextBufferOffers::dragData() {
  drag_ = new TextBufferOffer(document_, TextBufferOffer::Kind::Copy);
  return drag_;
}

template <typename Step>
void TextBufferOffers::forEach(Step step) {
  for (TextBufferOffer* offer : {primary_.data(), copy_.data(), drag_.data()}) {
    if (offer != nullptr) step(*offer);
  }
}

void TextBufferOffers::textReplaced(TextIndex position, TextView removed, TextIndex inserted) {
  forEach([&](TextBufferOffer& offer) { offer.textReplaced(position, removed, inserted); });
  releaseSpentPrimary();
}

void TextBufferOffers::textReset(TextView removed) {
  forEach([&](TextBufferOffer& offer) { offer.textReset(removed); });
  releaseSpentPrimary();
}

void TextBufferOffers::selectionMoved() {
  if (primary_) primary_->selectionMoved();
}

void TextBufferOffers::releaseSpentPrimary() {
  if (!primary_ || primary_->offers()) return;
  // Once the edit is over: a selection it moves is selected again by then.
  QTimer::singleShot(0, primary_.data(), [offer = primary_.data()] {
    if (!offer->offers()) QGuiApplication::clipboard()->clear(QClipboard::Selection);
  });
}
