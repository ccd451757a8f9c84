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

}  // namespace

void PictureToText(IOpenDialog& Dialog, ITextArea& Memo, platform::TComponent* Owner) {
  if (!Dialog.Execute()) return;
  Memo.Clear();
  coder::TEncoderMIME* encoder = coder::TEncoderMIME::Create(Owner);
  platform::TFileStream source(Dialog.FileName(), platform::TFileMode::fmOpenRead);
  const std::u16string text = encoder->Encode(&source, -1);
  SuspendedUpdates suspended(Memo.Lines());
  Memo.Lines().Add(text);
}

}  // namespace convert
