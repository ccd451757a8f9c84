// The copy entries at 50 MB against a plain select-all + copy of the same
// text area, offscreen: the Base64 text of a 50 MB picture (a PNG header,
// then random bytes) in the text area, each copy ending when the clipboard
// holds its offer, then again until a paste has its text; and, apart, the
// hand-over of the clipboard's UTF-8 bytes, as another program gets them.
// The forms are copied as the window copies them (the text read as Base64
// once while it is unchanged, then an offer read at the paste, as the plain
// copy's is), and as they were written before, at once.
// Runs in turns; medians of seven; prints the figures and their ratios,
// checks nothing.
//
//   QT_QPA_PLATFORM=offscreen copy_bench
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Median.h"
#include "app/qt/PictureTransfer.h"
#include "coder/CoderMIME.h"
#include "convert/PictureText.h"
#include "memo/DocumentMemo.h"
#include "platform/MemoryStream.h"
#include "textarea/qt/TextBufferEdit.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A 40 x 30 PNG's signature and header, then noise up to `size` bytes.
platform::TMemoryStream Picture(std::size_t size) {
  static const std::uint8_t kHeader[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,  0, 0,
                                         13,   'I', 'H', 'D', 'R',  0,    0,    0,    40, 0, 0,
                                         0,    30,  8,   6,   0,    0,    0,    0,    0,  0, 0};
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 random(2015);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  std::copy(std::begin(kHeader), std::end(kHeader), bytes.begin());
  platform::TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

// As the menu's entries copy: the text read as Base64 once for as long as
// it is unchanged, here at the first round.
void CopyForm(const memo::TDocumentMemo& memo, convert::TCopyForm form, TextBufferEdit& edit) {
  const auto picture = memo.PictureText("");
  if (picture) app::CopyToClipboard(*picture, form, edit);
}

// The forms as they were copied before: written whole at once, straight
// into the clipboard's string.
void CopyFormAtOnce(const memo::TDocumentMemo& memo, convert::TCopyForm form) {
  const auto picture = convert::TPictureText::Of(memo.Text(), "");
  if (!picture) return;
  QString text(static_cast<qsizetype>(picture->Length(form)), Qt::Uninitialized);
  picture->Write(form, reinterpret_cast<char16_t*>(text.data()));
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TextBufferEdit edit;
  edit.resize(529, 178);
  edit.setWordWrap(true);
  edit.show();
  memo::TDocumentMemo memo(edit.document());
  {
    platform::TMemoryStream picture = Picture(50'000'000);
    memo.Lines().Add(coder::TEncoderMIME::Create()->Encode(&picture));
  }
  QApplication::processEvents();

  // The read alone, before any copy has made and freed a big string: in the
  // loop it is several times slower on a virtual machine.
  std::vector<double> readFirst;
  for (int round = 0; round < 7; ++round) {
    const Clock::time_point start = Clock::now();
    convert::TPictureText::Of(memo.Text(), "");
    readFirst.push_back(MillisecondsSince(start));
  }

  std::u16string uri;
  struct Step {
    const char* name;
    std::function<void()> run;
    std::vector<double> times = {};
    std::vector<double> pasted = {};
    std::vector<double> bytes = {};
  };
  using convert::TCopyForm;
  std::vector<Step> steps = {
      {"select all + copy",
       [&] {
         edit.selectAll();
         edit.copy();
       }},
      {"copy as Data URI", [&] { CopyForm(memo, TCopyForm::DataUri, edit); }},
      {"copy as CSS background", [&] { CopyForm(memo, TCopyForm::CssBackground, edit); }},
      {"copy as HTML image", [&] { CopyForm(memo, TCopyForm::HtmlImage, edit); }},
      {"Data URI, at once", [&] { CopyFormAtOnce(memo, TCopyForm::DataUri); }},
      {"CSS background, at once", [&] { CopyFormAtOnce(memo, TCopyForm::CssBackground); }},
      {"HTML image, at once", [&] { CopyFormAtOnce(memo, TCopyForm::HtmlImage); }},
      // Where a form's time goes: reading the text (is it Base64, of what
      // type and size), then writing the form into a buffer of its own.
      {"  the text read", [&] { convert::TPictureText::Of(memo.Text(), ""); }},
      {"  the Data URI written",
       [&] {
         const auto picture = convert::TPictureText::Of(memo.Text(), "");
         uri.assign(picture->Length(TCopyForm::DataUri), u'\0');
         picture->Write(TCopyForm::DataUri, uri.data());
       }},
  };
  const QString plainText = QStringLiteral("text/plain");
  for (int round = 0; round < 7; ++round) {
    for (Step& step : steps) {
      QGuiApplication::clipboard()->clear();
      edit.setCursorPosition(0);
      QApplication::processEvents();
      const Clock::time_point start = Clock::now();
      step.run();
      step.times.push_back(MillisecondsSince(start));
      QGuiApplication::clipboard()->text().size();
      step.pasted.push_back(MillisecondsSince(start));
      const Clock::time_point handing = Clock::now();
      if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        data->data(plainText).size();
      step.bytes.push_back(MillisecondsSince(handing));
    }
  }
  std::printf("50 MB picture, %lld characters in the text area (offscreen)\n",
              static_cast<long long>(memo.Text().size()));
  const double plain = bench::Median(steps[0].times);
  const double plainPasted = bench::Median(steps[0].pasted);
  const double plainBytes = bench::Median(steps[0].bytes);
  std::printf("  %-26s %10s %10s %12s %8s %12s %8s\n", "", "copied", "ratio", "and pasted", "ratio",
              "as UTF-8", "ratio");
  for (Step& step : steps) {
    const double copied = bench::Median(step.times);
    const double pasted = bench::Median(step.pasted);
    const double bytes = bench::Median(step.bytes);
    std::printf("  %-26s %7.2f ms %9.2fx %9.2f ms %7.2fx %9.2f ms %7.2fx\n", step.name, copied,
                copied / plain, pasted, pasted / plainPasted, bytes, bytes / plainBytes);
  }
  std::printf("  the text read, before the copies: %.2f ms\n", bench::Median(readFirst));
  return 0;
}
