// The memo's lines over the text area's model: where a line goes, what a
// growing or a failing writer leaves, and that the document keeps the very
// storage the line was written into.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "memo/DocumentMemo.h"
#include "tests/support/TextViewPrinting.h"

namespace {

// Writes `text` in pieces: its first half, then all of it, as a writer that
// grows its text would.
void WriteGrowing(coder::ILatin1TextBuffer& line, const std::u16string& text) {
  const std::size_t half = text.size() / 2;
  std::copy(text.begin(), text.begin() + half, line.SetLength(static_cast<std::int64_t>(half)));
  std::uint8_t* all = line.SetLength(static_cast<std::int64_t>(text.size()));
  std::copy(text.begin() + half, text.end(), all + half);
}

TEST(DocumentMemo, ALineGoesAfterTheText) {
  const struct {
    const char* name;
    std::u16string before, line, after;
  } cases[] = {
      {"empty memo", u"", u"YWJj", u"YWJj\r\n"},
      {"empty line", u"", u"", u"\r\n"},
      {"after a break", u"ab\r\n", u"YWJj", u"ab\r\nYWJj\r\n"},
      {"after a lone LF", u"ab\n", u"YQ==", u"ab\nYQ==\r\n"},
      {"after text without a break", u"ab", u"YWJjZGVm", u"ab\r\nYWJjZGVm\r\n"},
  };
  for (const auto& [name, before, line, after] : cases) {
    SCOPED_TRACE(name);
    textarea::TextDocument written;
    written.setText(before);
    memo::TDocumentMemo(written).AddLine(
        [&](coder::ILatin1TextBuffer& buffer) { WriteGrowing(buffer, line); });
    EXPECT_EQ(written.text(), after);

    textarea::TextDocument added;
    added.setText(before);
    memo::TDocumentMemo(added).Lines().Add(line);
    EXPECT_EQ(added.text(), after);
  }
}

TEST(DocumentMemo, ALineInAnEmptyMemoIsNeverCopied) {
  textarea::TextDocument document;
  memo::TDocumentMemo memo(document);
  const std::uint8_t* written = nullptr;
  memo.AddLine([&](coder::ILatin1TextBuffer& buffer) {
    written = buffer.SetLength(4);
    std::copy_n("YWJj", 4, buffer.SetLength(4));
  });
  EXPECT_EQ(document.text(), u"YWJj\r\n");
  ASSERT_TRUE(document.text().IsLatin1()) << "one byte per character";
  EXPECT_EQ(document.text().Bytes(), written);
  EXPECT_EQ(memo.Text().Bytes(), written);
}

TEST(DocumentMemo, ALineOfAnyCharactersReadsBackAsItWasAdded) {
  textarea::TextDocument document;
  memo::TDocumentMemo memo(document);
  memo.Lines().Add(u"YWJj");
  memo.Lines().Add(u"\u4E2D\u6587 \U0001F600");
  memo.AddLine(
      [](coder::ILatin1TextBuffer& buffer) { std::copy_n("YQ==", 4, buffer.SetLength(4)); });
  EXPECT_FALSE(document.text().IsLatin1());
  EXPECT_EQ(memo.Lines().Count(), 3);
  EXPECT_EQ(memo.Lines().Get(1), u"\u4E2D\u6587 \U0001F600");
  EXPECT_EQ(memo.Lines().Get(2), u"YQ==");
}

TEST(DocumentMemo, AWriterThatRaisesAddsNothing) {
  textarea::TextDocument document;
  document.setText(u"ab");
  memo::TDocumentMemo memo(document);
  EXPECT_THROW(memo.AddLine([](coder::ILatin1TextBuffer& buffer) {
    buffer.SetLength(1000);
    throw std::runtime_error("no more bytes");
  }),
               std::runtime_error);
  EXPECT_EQ(document.text(), u"ab");
  EXPECT_FALSE(document.canUndo());
}

TEST(DocumentMemo, LinesEndAtEachKindOfBreak) {
  textarea::TextDocument document;
  document.setText(u"one\r\ntwo\rthree\n\r\nlast");
  memo::TDocumentMemo memo(document);
  EXPECT_EQ(memo.Lines().Count(), 5);
  EXPECT_EQ(memo.Lines().Get(2), u"three");
  EXPECT_EQ(memo.Lines().Get(3), u"");
  EXPECT_EQ(memo.Lines().Get(4), u"last");
  EXPECT_EQ(memo.Lines().Text(), u"one\r\ntwo\r\nthree\r\n\r\nlast\r\n");
  memo.Lines().Clear();
  EXPECT_EQ(memo.Lines().Count(), 0);
  EXPECT_TRUE(document.empty());
}

}  // namespace

// What the memo has read of its text as Base64 is kept only while the text
// stays as it was: after any edit, the copies see the text as it is now.
TEST(DocumentMemo, ThePictureTextFollowsEveryEdit) {
  const struct {
    const char* name;
    void (*edit)(textarea::TextDocument&);
    bool holds;
    std::u16string_view uri;
  } cases[] = {
      {"unchanged", [](textarea::TextDocument&) {}, true, u"data:image/gif;base64,R0lGODlh"},
      {"a character typed inside",
       [](textarea::TextDocument& d) { d.replace(2, 0, u"!", textarea::EditKind::Typing); }, false,
       u""},
      {"one character for another",
       [](textarea::TextDocument& d) { d.replace(4, 1, u"Z", textarea::EditKind::Typing); }, true,
       u"data:application/octet-stream;base64,R0lGZDlh"},
      {"typed, then undone",
       [](textarea::TextDocument& d) {
         d.replace(2, 0, u"!", textarea::EditKind::Typing);
         d.undo();
       },
       true, u"data:image/gif;base64,R0lGODlh"},
      {"set anew", [](textarea::TextDocument& d) { d.setText(u"not Base64"); }, false, u""},
      {"cleared", [](textarea::TextDocument& d) { d.clear(); }, false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    textarea::TextDocument document;
    memo::TDocumentMemo memo(document);
    memo.AddLine(
        [](coder::ILatin1TextBuffer& line) { std::copy_n("R0lGODlh", 8, line.SetLength(8)); });
    ASSERT_TRUE(memo.HoldsPicture());
    c.edit(document);
    EXPECT_EQ(memo.HoldsPicture(), c.holds);
    const auto picture = memo.PictureText("");
    ASSERT_EQ(picture.has_value(), c.holds);
    if (picture) {
      EXPECT_EQ(picture->Text(convert::TCopyForm::DataUri), c.uri);
    }
  }
}
