// The text area's edits on its text, caret and history, what the observer
// hears of them, and the storage they take or leave without a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TextViewPrinting.h"
#include "textarea/core/TextDocument.h"

namespace {

using textarea::EditKind;
using textarea::TextDocument;
using textarea::TextIndex;
using textarea::TextStorage;
using textarea::TextView;

struct Selected {
  TextIndex cursor;
  TextIndex anchor;
  bool operator==(const Selected&) const = default;
};

Selected selectedIn(const TextDocument& document) { return {document.cursor(), document.anchor()}; }

// What the observer heard, in order, each change as "position:removed:inserted".
struct Heard : textarea::TextDocumentObserver {
  std::vector<std::string> changes;
  void textReplaced(TextIndex position, textarea::TextView removed, TextIndex inserted) override {
    const std::u16string text = removed.ToUtf16();
    changes.push_back(std::to_string(position) + ":" + std::string(text.begin(), text.end()) + ":" +
                      std::to_string(inserted));
  }
  void textReset(textarea::TextView removed) override {
    const std::u16string text = removed.ToUtf16();
    changes.push_back("reset:" + std::string(text.begin(), text.end()));
  }
  void edited() override { changes.push_back("edited"); }
};

TEST(TextDocument, EditsPutTheCaretWhereKeysLeaveItAndUndoRestoresTextAndSelection) {
  const struct {
    const char* name;
    std::u16string text;
    Selected before;
    std::function<void(TextDocument&)> edit;
    std::u16string after;
    Selected caret;
  } cases[] = {
      {"typing over a selection",
       u"abcdef",
       {4, 1},
       [](TextDocument& d) { d.replaceSelection(u"XY", EditKind::Typing); },
       u"aXYef",
       {3, 3}},
      {"backspace over a CR LF",
       u"ab\r\ncd",
       {4, 4},
       [](TextDocument& d) { d.deleteBackward(false); },
       u"abcd",
       {2, 2}},
      {"backspace over a surrogate pair",
       u"a\U0001F600b",
       {3, 3},
       [](TextDocument& d) { d.deleteBackward(false); },
       u"ab",
       {1, 1}},
      {"backspace by word",
       u"one two",
       {7, 7},
       [](TextDocument& d) { d.deleteBackward(true); },
       u"one ",
       {4, 4}},
      {"delete forward by word",
       u"one two",
       {0, 0},
       [](TextDocument& d) { d.deleteForward(true); },
       u"two",
       {0, 0}},
      {"delete takes a selection whole",
       u"abcdef",
       {1, 5},
       [](TextDocument& d) { d.deleteForward(false); },
       u"af",
       {1, 1}},
      {"moving a selection back",
       u"abcdef",
       {5, 3},
       [](TextDocument& d) { d.moveSelection(1); },
       u"adebcf",
       {3, 1}},
      {"moving a selection on",
       u"abcdef",
       {1, 3},
       [](TextDocument& d) { d.moveSelection(5); },
       u"adebcf",
       {5, 3}},
      {"replacing everything",
       u"abc",
       {0, 3},
       [](TextDocument& d) { d.replaceSelection(u"z", EditKind::Other); },
       u"z",
       {1, 1}},
  };
  for (const auto& [name, text, before, edit, after, caret] : cases) {
    SCOPED_TRACE(name);
    TextDocument document;
    document.setText(text);
    document.setCaret(before.cursor, before.anchor);
    edit(document);
    EXPECT_EQ(document.text(), after);
    EXPECT_EQ(selectedIn(document), caret);

    document.undo();
    EXPECT_EQ(document.text(), text);
    EXPECT_EQ(selectedIn(document), before);
    document.redo();
    EXPECT_EQ(document.text(), after);
    EXPECT_FALSE(document.canRedo());
  }
}

TEST(TextDocument, NothingToDeleteIsNoEdit) {
  TextDocument document;
  document.setText(u"ab");
  Heard heard;
  document.setObserver(&heard);
  document.deleteBackward(false);
  document.setCaret(2, 2);
  document.deleteForward(true);
  EXPECT_TRUE(heard.changes.empty());
  EXPECT_FALSE(document.canUndo());
}

TEST(TextDocument, TheObserverHearsEachChangeThenTheEditsEnd) {
  TextDocument document;
  Heard heard;
  document.setObserver(&heard);
  document.setText(u"abcd");
  document.setCaret(1, 3);
  document.replaceSelection(u"X", EditKind::Typing);
  document.undo();
  document.setText(u"new");
  EXPECT_EQ(heard.changes, (std::vector<std::string>{"reset:", "1:bc:1", "edited", "1:X:2",
                                                     "edited", "reset:abcd"}));
  EXPECT_FALSE(document.canUndo());
  EXPECT_EQ(selectedIn(document), (Selected{0, 0}));
}

TEST(TextDocument, AppendingLeavesCaretAndSelectionWhereTheyWere) {
  TextDocument document;
  document.setText(u"ab\r");
  document.setCaret(3, 1);
  document.append(TextStorage(u"\ncd"));
  EXPECT_EQ(document.text(), u"ab\r\ncd");
  // The caret stood after a CR that is now half of a CR LF.
  EXPECT_EQ(selectedIn(document), (Selected{2, 1}));
  document.undo();
  EXPECT_EQ(document.text(), u"ab\r");
}

// Where a text's characters lie, in either form.
const void* storageOf(textarea::TextView text) {
  return text.IsLatin1() ? static_cast<const void*>(text.Bytes()) : text.Units().data();
}

TEST(TextDocument, AWholeTextIsHandedOverNeverCopied) {
  TextDocument document;
  TextStorage line(u"YWJjZGVm\r\n");
  const void* written = storageOf(line.view());
  document.append(std::move(line));
  EXPECT_EQ(storageOf(document.text()), written) << "an empty document takes the line's storage";

  // Replaced whole and undone, the text comes back in the same storage.
  document.setCaret(document.size(), 0);
  document.replaceSelection(u"x", EditKind::Other);
  document.undo();
  EXPECT_EQ(document.text(), u"YWJjZGVm\r\n");
  EXPECT_EQ(storageOf(document.text()), written);

  // Keys typed at the end fit the room left after it.
  document.setCaret(document.size(), document.size());
  for (const char16_t* key : {u"x", u"y", u"z"}) document.replaceSelection(key, EditKind::Typing);
  EXPECT_EQ(document.text(), u"YWJjZGVm\r\nxyz");
  EXPECT_EQ(storageOf(document.text()), written);
  document.undo();
  EXPECT_EQ(document.text(), u"YWJjZGVm\r\n") << "typing on is one step";
}

TEST(TextDocument, ACharacterAboveLatin1WidensTheTextAndUndoKeepsEveryCharacter) {
  TextDocument document;
  document.setText(u"caf\u00E9 ab");
  EXPECT_TRUE(document.text().IsLatin1());
  document.setCaret(5, 5);
  document.replaceSelection(u"\u4E2D\U0001F600", EditKind::Typing);
  EXPECT_FALSE(document.text().IsLatin1());
  EXPECT_EQ(document.text(), u"caf\u00E9 \u4E2D\U0001F600ab");
  document.deleteBackward(false);
  EXPECT_EQ(document.text(), u"caf\u00E9 \u4E2Dab") << "the pair goes whole";
  document.undo();
  document.undo();
  EXPECT_EQ(document.text(), u"caf\u00E9 ab");
  document.redo();
  EXPECT_EQ(document.text(), u"caf\u00E9 \u4E2D\U0001F600ab");

  // Latin-1 text put into a widened one keeps its characters.
  document.setCaret(0, 3);
  document.replaceSelection(TextView::Latin1("\xC6\xFF"), EditKind::Other);
  EXPECT_EQ(document.text(), u"\u00C6\u00FF\u00E9 \u4E2D\U0001F600ab");
}

TEST(TextStorage, StaysOneBytePerCharacterUntilOneNeedsMore) {
  TextStorage storage;
  std::u16string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::u16string piece = i % 2 ? u"ab" : u"\u00E9\r\n";
    storage.append(piece);
    expected += piece;
  }
  storage.replace(2, 4, u"xyz");
  expected.replace(2, 4, u"xyz");
  storage.replace(storage.size() - 3, 1, u"");
  expected.replace(expected.size() - 3, 1, u"");
  EXPECT_TRUE(storage.isLatin1());
  EXPECT_EQ(storage.view(), expected);

  storage.insert(1, u"\U0001F600\u4E2D");
  expected = expected.substr(0, 1) + u"\U0001F600\u4E2D" + expected.substr(1);
  EXPECT_FALSE(storage.isLatin1());
  EXPECT_EQ(storage.view(), expected);
  storage.append(TextView::Latin1("\xE9!"));
  expected += u"\u00E9!";
  EXPECT_EQ(storage.view(), expected);
}

// U+00FF is the last character a byte holds, U+0100 the first it cannot.
TEST(TextStorage, WidensAtTheFirstCharacterAboveOneByteAndKeepsIt) {
  const std::pair<char16_t, bool> cases[] = {{u'\u00FF', true}, {u'\u0100', false}};
  for (const auto& [c, fits] : cases) {
    TextStorage storage(TextView::Latin1("ab"));
    storage.insert(1, std::u16string(1, c));
    EXPECT_EQ(storage.isLatin1(), fits) << std::hex << int{c};
    EXPECT_EQ(storage.view(), (std::u16string{u'a', c, u'b'})) << std::hex << int{c};
  }
}

TEST(TextStorage, GrowingKeepsWhatWasWritten) {
  TextStorage storage;
  std::copy_n("abc", 3, storage.resizeLatin1(3));
  const std::uint8_t* bytes = storage.resizeLatin1(100000);
  EXPECT_EQ(TextView::Latin1(bytes, 3), u"abc");
  EXPECT_EQ(storage.size(), 100000);
}

}  // namespace
