// Lists of text lines, and the text helpers the conversions use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Stream.h"
#include "TextView.h"

namespace platform {

// A list of lines. Concrete lists supply storage; the list shows its lines as
// one text, each line followed by CR LF.
class TStrings {
 public:
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  virtual std::u16string Get(int Index) const = 0;
  virtual void Add(const std::u16string& S) = 0;
  virtual void Clear() = 0;

  // Nested pairs; the list hears only the outermost begin and end.
  void BeginUpdate();
  void EndUpdate();

  virtual std::u16string Text() const;
  // Replaces the lines with those of `Value`, split at CR LF, CR or LF; a
  // break at the very end starts no further line.
  virtual void SetText(const std::u16string& Value);
  // Replaces the lines with the text of the bytes from the stream's position
  // to its end, one character per byte.
  void LoadFromStream(TStream& Stream);

 protected:
  virtual void SetUpdateState(bool /*Updating*/) {}

 private:
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(FLines.size()); }
  std::u16string Get(int Index) const override { return FLines.at(Index); }
  void Add(const std::u16string& S) override { FLines.push_back(S); }
  void Clear() override { FLines.clear(); }

 private:
  std::vector<std::u16string> FLines;
};

// `S` without the characters of code 32 or less at either end.
TTextView Trim(TTextView S);

// The folder part of `FileName` by this system's path rules (PathRules.h):
// everything before its last separator, or the root for a file in a root.
std::string ExtractFileDir(const std::string& FileName);

}  // namespace platform
