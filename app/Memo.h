// The memo: a multi-line text area whose text is its lines joined by CR LF,
// on a widget built for very long lines.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "convert/Surfaces.h"
#include "platform/Strings.h"
#include "textarea/qt/TextBufferEdit.h"

namespace app {

class TMemo : public convert::ITextArea {
 public:
  explicit TMemo(QWidget* parent);

  TextBufferEdit* Widget() const { return FEdit; }

  void Clear() override { FEdit->clear(); }
  std::u16string_view Text() const override;
  platform::TStrings& Lines() override { return FLines; }
  // The line is written into the string that becomes the widget's text, so
  // a line added to an empty memo is never copied.
  void AddLine(const std::function<void(coder::ITextBuffer&)>& Write) override;

 private:
  // The memo's lines, read from and written to the widget's text.
  class TMemoLines : public platform::TStrings {
   public:
    explicit TMemoLines(TextBufferEdit* edit) : FEdit(edit) {}
    int Count() const override;
    std::u16string Get(int Index) const override;
    // Appends the line and a CR LF, starting a new line first when the text
    // does not end with one.
    void Add(const std::u16string& S) override;
    void Clear() override { FEdit->clear(); }

   protected:
    void SetUpdateState(bool Updating) override;

   private:
    TextBufferEdit* FEdit;
  };

  TextBufferEdit* FEdit;
  TMemoLines FLines;
};

}  // namespace app
