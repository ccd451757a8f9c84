// Prints the three forms the copy entries give for a picture file, one a
// line (Data URI, CSS, HTML), made as the program makes them: the file
// encoded by the coder, then read back as the area's text.
#include <cstdio>
#include <string>

#include "coder/CoderMIME.h"
#include "convert/PictureText.h"
#include "platform/FileStream.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: copy_forms PICTURE\n");
    return 2;
  }
  platform::TFileStream file(argv[1], platform::TFileMode::fmOpenRead);
  const std::u16string text = coder::TEncoderMIME::Create()->Encode(&file) + u"\r\n";
  const auto picture = convert::TPictureText::Of(text, argv[1]);
  if (!picture) return 1;
  for (auto form : {convert::TCopyForm::DataUri, convert::TCopyForm::CssBackground,
                    convert::TCopyForm::HtmlImage}) {
    const std::u16string copied = picture->Text(form);
    std::printf("%s\n", std::string(copied.begin(), copied.end()).c_str());
  }
  return 0;
}
