// The memo's lines written in place: where a line goes, what a growing or a
// failing writer leaves, and that the widget keeps the very storage the line
// was written into, also when keys are typed at its end.
#include <QTest>
#include <stdexcept>

#include "app/Memo.h"
#include "tests/app/RunSuite.h"

class MemoTest : public QObject {
  Q_OBJECT

 private slots:
  void aLineGoesAfterTheText_data();
  void aLineGoesAfterTheText();
  void aLineInAnEmptyMemoIsNeverCopied();
  void aWriterThatRaisesAddsNothing();
};

namespace {

// Writes `text` in pieces: its first half, then all of it, as a writer that
// grows its text would.
void WriteGrowing(coder::ITextBuffer& line, const std::u16string& text) {
  const std::size_t half = text.size() / 2;
  std::copy(text.begin(), text.begin() + half, line.SetLength(static_cast<std::int64_t>(half)));
  char16_t* all = line.SetLength(static_cast<std::int64_t>(text.size()));
  std::copy(text.begin() + half, text.end(), all + half);
}

}  // namespace

void MemoTest::aLineGoesAfterTheText_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("after");
  QTest::newRow("empty memo") << QString() << QStringLiteral("YWJj") << QStringLiteral("YWJj\r\n");
  QTest::newRow("empty line") << QString() << QString() << QStringLiteral("\r\n");
  QTest::newRow("after a break") << QStringLiteral("ab\r\n") << QStringLiteral("YWJj")
                                 << QStringLiteral("ab\r\nYWJj\r\n");
  QTest::newRow("after a lone LF")
      << QStringLiteral("ab\n") << QStringLiteral("YQ==") << QStringLiteral("ab\nYQ==\r\n");
  QTest::newRow("after text without a break")
      << QStringLiteral("ab") << QStringLiteral("YWJjZGVm") << QStringLiteral("ab\r\nYWJjZGVm\r\n");
}

void MemoTest::aLineGoesAfterTheText() {
  QFETCH(QString, before);
  QFETCH(QString, line);
  QFETCH(QString, after);
  app::TMemo memo(nullptr);
  memo.Widget()->setText(before);
  memo.AddLine([&](coder::ITextBuffer& buffer) { WriteGrowing(buffer, line.toStdU16String()); });
  QCOMPARE(memo.Widget()->text(), after);

  app::TMemo added(nullptr);
  added.Widget()->setText(before);
  added.Lines().Add(line.toStdU16String());
  QCOMPARE(added.Widget()->text(), after);
}

void MemoTest::aLineInAnEmptyMemoIsNeverCopied() {
  app::TMemo memo(nullptr);
  const char16_t* written = nullptr;
  memo.AddLine([&](coder::ITextBuffer& buffer) {
    written = buffer.SetLength(4);
    std::copy_n(u"YWJj", 4, buffer.SetLength(4));
  });
  QCOMPARE(memo.Widget()->text(), QStringLiteral("YWJj\r\n"));
  QCOMPARE(reinterpret_cast<const char16_t*>(memo.Widget()->text().constData()), written);
  QVERIFY(memo.Widget()->text().isDetached());

  // Keys typed at the end fit the room left after the line.
  QVERIFY(memo.Widget()->text().capacity() >= memo.Widget()->text().size() + 3);
  memo.Widget()->setCursorPosition(static_cast<int>(memo.Widget()->text().size()));
  QTest::keyClicks(memo.Widget(), QStringLiteral("xyz"));
  QCOMPARE(memo.Widget()->text(), QStringLiteral("YWJj\r\nxyz"));
  QCOMPARE(reinterpret_cast<const char16_t*>(memo.Widget()->text().constData()), written);
}

void MemoTest::aWriterThatRaisesAddsNothing() {
  app::TMemo memo(nullptr);
  memo.Widget()->setText(QStringLiteral("ab"));
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, memo.AddLine([](coder::ITextBuffer& buffer) {
    buffer.SetLength(1000);
    throw std::runtime_error("no more bytes");
  }));
  QCOMPARE(memo.Widget()->text(), QStringLiteral("ab"));
}

int main(int argc, char** argv) { return test::RunSuite<MemoTest>(argc, argv); }

#include "MemoTest.moc"
