#include "PictureToText.h"

#include "coder/CoderMIME.h"
#include "platform/FileStream.h"

namespace convert {
namespace {

// Keeps the text area's repainting suspended for one scope, also when the
// scope ends by an error, so the area never stays frozen.
class SuspendedUpdates {
 public:
  explicit SuspendedUpdates(platform::TStrings& lines) : lines_(lines) { lines_.BeginUpdate(); }
  ~SuspendedUpdates() { lines_.EndUpdate(); }
  SuspendedUpdates(const SuspendedUpdates&) = delete;
  SuspendedUpdates& operator=(const SuspendedUpdates&) = delete;

 private:
  platform::TStrings& lines_;
};

void AddEncodedLine(coder::TEncoderMIME& encoder, platform::TStream& source, ITextArea& memo) {
  SuspendedUpdates suspended(memo.Lines());
  // The encoder writes the text straight into the line's storage.
  memo.AddLine([&](coder::ILatin1TextBuffer& line) { encoder.Encode(&source, line, -1); });
}

}  // namespace

void PictureToText(IOpenDialog& Dialog, ITextArea& Memo, platform::TComponent* Owner) {
  if (!Dialog.Execute()) return;
  Memo.Clear();
  coder::TEncoderMIME* encoder = coder::TEncoderMIME::Create(Owner);
  platform::TFileStream source(Dialog.FileName(), platform::TFileMode::fmOpenRead);
  AddEncodedLine(*encoder, source, Memo);
}

void StreamToText(platform::TStream& Source, ITextArea& Memo, platform::TComponent* Owner) {
  Memo.Clear();
  AddEncodedLine(*coder::TEncoderMIME::Create(Owner), Source, Memo);
}

}  // namespace convert
