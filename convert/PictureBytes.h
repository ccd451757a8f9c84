// A picture's bytes read piece by piece where they are kept: in memory, or
// as the Base64 text in the text area, of which only the groups asked for
// are decoded, so that looking into a 50 MB picture's header costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/TextView.h"

namespace convert {

class IPictureBytes {
 public:
  virtual ~IPictureBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies the bytes from `Offset` into `Out`; fewer, or none, at the end.
  virtual std::size_t Read(std::uint64_t Offset, std::span<std::uint8_t> Out) const = 0;
};

class TBytesInMemory : public IPictureBytes {
 public:
  explicit TBytesInMemory(std::span<const std::uint8_t> Bytes) : FBytes(Bytes) {}
  std::uint64_t Size() const override { return FBytes.size(); }
  std::size_t Read(std::uint64_t Offset, std::span<std::uint8_t> Out) const override;

 private:
  std::span<const std::uint8_t> FBytes;
};

// Base64 text of the alphabet alone with at most its fill at the end, as
// CompactBase64 (Base64Text.h) gives it.
class TBytesOfBase64 : public IPictureBytes {
 public:
  explicit TBytesOfBase64(platform::TTextView Text);
  std::uint64_t Size() const override { return FSize; }
  std::size_t Read(std::uint64_t Offset, std::span<std::uint8_t> Out) const override;

 private:
  platform::TTextView FText;
  std::uint64_t FSize;
};

// Reads through a window of a few kilobytes, so that a header read field by
// field decodes each part of the text once.
class TPictureReader {
 public:
  explicit TPictureReader(const IPictureBytes& Bytes) : FBytes(Bytes) {}
  std::uint64_t Size() const { return FBytes.Size(); }
  // The `Count` bytes from `Offset`, or an empty span where the picture ends
  // before them; valid until the next call.
  std::span<const std::uint8_t> At(std::uint64_t Offset, std::size_t Count);

 private:
  const IPictureBytes& FBytes;
  std::vector<std::uint8_t> FWindow;
  std::uint64_t FWindowStart = 0;
};

}  // namespace convert
