#include "Strings.h"

#include "Errors.h"
#include "PathRules.h"

namespace platform {

void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

std::u16string TStrings::Text() const {
  std::u16string text;
  for (int i = 0; i < Count(); ++i) {
    text += Get(i);
    text += u"\r\n";
  }
  return text;
}

void TStrings::SetText(const std::u16string& Value) {
  BeginUpdate();
  try {
    Clear();
    std::size_t start = 0;
    while (start < Value.size()) {
      std::size_t end = Value.find_first_of(u"\r\n", start);
      if (end == std::u16string::npos) end = Value.size();
      Add(Value.substr(start, end - start));
      if (end < Value.size() && Value[end] == u'\r' && end + 1 < Value.size() &&
          Value[end + 1] == u'\n')
        ++end;
      start = end + 1;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::LoadFromStream(TStream& Stream) {
  const std::int64_t left = Stream.Size() - Stream.Position();
  std::string bytes(static_cast<std::size_t>(left > 0 ? left : 0), '\0');
  bytes.resize(
      static_cast<std::size_t>(Stream.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()))));
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  SetText(text);
}

TTextView Trim(TTextView S) {
  std::size_t first = 0, last = S.size();
  while (first < last && S[first] <= u' ') ++first;
  while (last > first && S[last - 1] <= u' ') --last;
  return S.substr(first, last - first);
}

std::string ExtractFileDir(const std::string& FileName) {
  return FolderOfPath(FileName, kSystemPathStyle);
}

}  // namespace platform
