// The text area's text offered to other programs (the clipboard, the X11
// primary selection, a drag) and made into data only when one asks: a big
// picture's text is not copied at each change of the selection, nor at a
// copy, only once by whoever pastes it.
#pragma once

#include <QMimeData>
#include <QPointer>
#include <optional>

#include "textarea/core/TextDocument.h"

// Plain text read from the document on request. It follows the document's
// edits, which its area hands on, and outlives the area: the clipboard owns
// and deletes it.
class TextBufferOffer final : public QMimeData {
  Q_OBJECT

 public:
  enum class Kind {
    // What is selected when asked; once nothing is, what was last selected,
    // while those characters stay as they were. An edit of them ends it.
    Selection,
    // What was copied, whatever happens to the area afterwards: just before
    // an edit changes those characters, or the area goes, they are copied.
    Copy,
  };

  // The selection, as `kind` offers it.
  TextBufferOffer(const textarea::TextDocument& document, Kind kind);
  // A copy of `range`, handed over between `before` and `after`.
  TextBufferOffer(const textarea::TextDocument& document, textarea::TextRange range, QString before,
                  QString after);
  // A copy of characters already its own, handed over between `before` and
  // `after`.
  TextBufferOffer(textarea::TextStorage text, QString before, QString after);

  // Whether there is text to hand over.
  bool offers() const;
  // The offered characters as they are now, without what goes before and
  // after them; empty when none.
  textarea::TextView text() const;

  // The document's changes, as its observer is told of them.
  void textReplaced(textarea::TextIndex position, textarea::TextView removed,
                    textarea::TextIndex inserted);
  void textReset(textarea::TextView removed);
  void selectionMoved();
  // The document goes: a copy keeps its text, a selection offers nothing.
  void documentGone();

  QStringList formats() const override;
  bool hasFormat(const QString& type) const override;

 protected:
  QVariant retrieveData(const QString& type, QMetaType as) const override;

 private:
  // Keeps the characters of range_ that the edit just made has changed, as
  // they were before it.
  void keepCopy(textarea::TextIndex position, textarea::TextView removed,
                textarea::TextIndex inserted);

  const textarea::TextDocument* document_;
  Kind kind_;
  // The offered characters in the document, while they are as offered.
  std::optional<textarea::TextRange> range_;
  // A copy's own characters, once the document's have changed.
  std::optional<textarea::TextStorage> kept_;
  // What a copy hands over before and after its characters.
  QString before_;
  QString after_;
};

// The offers one area has made, which follow its document's edits for as
// long as the clipboard or the drag holds them.
class TextBufferOffers {
 public:
  explicit TextBufferOffers(const textarea::TextDocument& document) : document_(document) {}
  ~TextBufferOffers();
  TextBufferOffers(const TextBufferOffers&) = delete;
  TextBufferOffers& operator=(const TextBufferOffers&) = delete;

  // Offers the selection as the X11 primary selection, where there is one.
  void offerPrimarySelection();
  // Puts the selection on the clipboard.
  void copy();
  // Puts `range` on the clipboard, between `before` and `after`.
  void copy(textarea::TextRange range, const QString& before, const QString& after);
  // Puts a copy of `text` on the clipboard, between `before` and `after`.
  void copy(textarea::TextView text, const QString& before, const QString& after);
  // The selection, to be dragged: the drag owns it.
  QMimeData* dragData();

  void textReplaced(textarea::TextIndex position, textarea::TextView removed,
                    textarea::TextIndex inserted);
  void textReset(textarea::TextView removed);
  void selectionMoved();

 private:
  template <typename Step>
  void forEach(Step step);
  // Gives up the primary selection once it has nothing left to offer.
  void releaseSpentPrimary();

  const textarea::TextDocument& document_;
  QPointer<TextBufferOffer> primary_;
  QPointer<TextBufferOffer> copy_;
  QPointer<TextBufferOffer> drag_;
};
