// A text read where it lies, in either of the two forms a text is kept in:
// one byte per character while every character is U+00FF or below (the
// byte is the character's code, as Latin-1 has it), or UTF-16 code units.
// A picture's Base64 text always fits the first, at half the memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class TTextView {
 public:
  static constexpr std::size_t npos = std::u16string_view::npos;

  constexpr TTextView() = default;
  constexpr TTextView(std::u16string_view Units) : FUnits(Units.data()), FSize(Units.size()) {}
  constexpr TTextView(const char16_t* Units) : TTextView(std::u16string_view(Units)) {}
  TTextView(const std::u16string& Units) : TTextView(std::u16string_view(Units)) {}
  static constexpr TTextView Latin1(const std::uint8_t* Bytes, std::size_t Size) {
    TTextView view;
    view.FBytes = Bytes;
    view.FSize = Size;
    return view;
  }
  static TTextView Latin1(std::string_view Bytes) {
    return Latin1(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
  }

  // One byte per character; the bytes are then Bytes(), else Units().
  constexpr bool IsLatin1() const { return FBytes != nullptr; }
  constexpr const std::uint8_t* Bytes() const { return FBytes; }
  constexpr std::u16string_view Units() const { return {FUnits, IsLatin1() ? 0 : FSize}; }

  constexpr std::size_t size() const { return FSize; }
  constexpr bool empty() const { return FSize == 0; }
  constexpr char16_t operator[](std::size_t I) const {
    return FBytes != nullptr ? char16_t{FBytes[I]} : FUnits[I];
  }
  constexpr char16_t front() const { return (*this)[0]; }
  constexpr char16_t back() const { return (*this)[FSize - 1]; }
  constexpr TTextView substr(std::size_t Position, std::size_t Length = npos) const {
    TTextView part = *this;
    part.FSize = std::min(Length, FSize - Position);
    if (FBytes != nullptr) {
      part.FBytes += Position;
    } else {
      part.FUnits += Position;
    }
    return part;
  }

  // The characters as UTF-16, copied.
  std::u16string ToUtf16() const {
    if (!IsLatin1()) return std::u16string(Units());
    return std::u16string(FBytes, FBytes + FSize);
  }
  // Writes the characters as UTF-16 code units to `Out`, which has room.
  void CopyUtf16(char16_t* Out) const {
    if (IsLatin1()) {
      std::copy(FBytes, FBytes + FSize, Out);
    } else {
      std::copy(FUnits, FUnits + FSize, Out);
    }
  }

  friend bool operator==(TTextView A, TTextView B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i)
      if (A[i] != B[i]) return false;
    return true;
  }

 private:
  const std::uint8_t* FBytes = nullptr;
  const char16_t* FUnits = nullptr;
  std::size_t FSize = 0;
};

}  // namespace platform
