// The text area's edits on its text, caret and history, what the observer
// hears of them, and the storage they take or leave without a copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "textarea/core/TextDocument.h"

namespace {

using textarea::EditKind;
using textarea::TextDocument;
using textarea::TextIndex;
using textarea::TextStorage;

struct Selected {
  TextIndex cursor;
  TextIndex anchor;
  bool operator==(const Selected&) const = default;
};

Selected selectedIn(const TextDocument& document) { return {document.cursor(), document.anchor()}; }

// What the observer heard, in order, each change as "position:removed:inserted".
struct Heard : textarea::TextDocumentObserver {
  std::vector<std::string> changes;
  void textReplaced(TextIndex position, std::u16string_view removed, TextIndex inserted) override {
    changes.push_back(std::to_string(position) + ":" + std::string(removed.begin(), removed.end()) +
                      ":" + std::to_string(inserted));
  }
  void textReset(std::u16string_view removed) override {
    changes.push_back("reset:" + std::string(removed.begin(), removed.end()));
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

TEST(TextDocument, AWholeTextIsHandedOverNeverCopied) {
  TextDocument document;
  TextStorage line(u"YWJjZGVm\r\n");
  const char16_t* written = line.view().data();
  document.append(std::move(line));
  EXPECT_EQ(document.text().data(), written) << "an empty document takes the line's storage";

  // Replaced whole and undone, the text comes back in the same storage.
  document.setCaret(document.size(), 0);
  document.replaceSelection(u"x", EditKind::Other);
  document.undo();
  EXPECT_EQ(document.text(), u"YWJjZGVm\r\n");
  EXPECT_EQ(document.text().data(), written);

  // Keys typed at the end fit the room left after it.
  document.setCaret(document.size(), document.size());
  for (const char16_t* key : {u"x", u"y", u"z"}) document.replaceSelection(key, EditKind::Typing);
  EXPECT_EQ(document.text(), u"YWJjZGVm\r\nxyz");
  EXPECT_EQ(document.text().data(), written);
  document.undo();
  EXPECT_EQ(document.text(), u"YWJjZGVm\r\n") << "typing on is one step";
}

TEST(TextStorage, GrowingKeepsTheTextAndReplacingShiftsTheRest) {
  TextStorage storage;
  std::u16string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::u16string piece = i % 2 ? u"ab" : u"\U0001F600";
    storage.append(piece);
    expected += piece;
  }
  EXPECT_EQ(storage.view(), expected);

  storage.replace(2, 4, u"xyz");
  expected.replace(2, 4, u"xyz");
  storage.replace(storage.size() - 3, 1, u"");
  expected.replace(expected.size() - 3, 1, u"");
  storage.insert(0, u"<");
  expected = u"<" + expected;
  EXPECT_EQ(storage.view(), expected);

  char16_t* units = storage.resize(3);
  EXPECT_EQ(std::u16string_view(units, 3), expected.substr(0, 3));
  units = storage.resize(100000);
  EXPECT_EQ(std::u16string_view(units, 3), expected.substr(0, 3)) << "growing keeps what was there";
}

}  // namespace
