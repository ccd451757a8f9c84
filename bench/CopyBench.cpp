// The copy entries at 50 MB against a plain select-all + copy of the same
// text area, offscreen: the Base64 text of a 50 MB picture (a PNG header,
// then random bytes) in the text area, each copy ending when the clipboard
// holds its offer, then again until a paste has its text (the plain copy
// makes its text only then). Runs in turns; medians of seven; prints the
// figures and their ratios, checks nothing.
//
//   QT_QPA_PLATFORM=offscreen copy_bench
#include <QApplication>
#include <QClipboard>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Median.h"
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

void CopyForm(const memo::TDocumentMemo& memo, convert::TCopyForm form) {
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

  std::u16string uri;
  struct Step {
    const char* name;
    std::function<void()> run;
    std::vector<double> times;
    std::vector<double> pasted;
  };
  std::vector<Step> steps = {
      {"select all + copy",
       [&] {
         edit.selectAll();
         edit.copy();
       },
       {},
       {}},
      {"copy as Data URI", [&] { CopyForm(memo, convert::TCopyForm::DataUri); }, {}, {}},
      {"copy as CSS background",
       [&] { CopyForm(memo, convert::TCopyForm::CssBackground); },
       {},
       {}},
      {"copy as HTML image", [&] { CopyForm(memo, convert::TCopyForm::HtmlImage); }, {}, {}},
      // Where a form's time goes: reading the text (is it Base64, of what
      // type and size), then writing the form into a buffer of its own.
      {"  the text read", [&] { convert::TPictureText::Of(memo.Text(), ""); }, {}, {}},
      {"  the Data URI written",
       [&] {
         const auto picture = convert::TPictureText::Of(memo.Text(), "");
         uri.assign(picture->Length(convert::TCopyForm::DataUri), u'\0');
         picture->Write(convert::TCopyForm::DataUri, uri.data());
       },
       {},
       {}},
  };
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
    }
  }
  std::printf("50 MB picture, %lld characters in the text area (offscreen)\n",
              static_cast<long long>(memo.Text().size()));
  const double plain = bench::Median(steps[0].times);
  const double plainPasted = bench::Median(steps[0].pasted);
  std::printf("  %-26s %10s %8s %12s %8s\n", "", "copied", "ratio", "and pasted", "ratio");
  for (Step& step : steps) {
    const double copied = bench::Median(step.times);
    const double pasted = bench::Median(step.pasted);
    std::printf("  %-26s %7.2f ms %7.2fx %9.2f ms %7.2fx\n", step.name, copied, copied / plain,
                pasted, pasted / plainPasted);
  }
  return 0;
}
