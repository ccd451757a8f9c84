// Streams that misbehave on purpose, for the failure paths of stream users.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/MemoryStream.h"

namespace test {

// Raised by the streams below; tests check that it arrives unchanged.
struct StreamFault : std::runtime_error {
  StreamFault() : std::runtime_error("injected stream fault") {}
};

// A memory stream whose reads and/or writes raise StreamFault.
class ThrowingStream : public platform::TMemoryStream {
 public:
  bool throw_on_read = false;
  bool throw_on_write = false;
  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (throw_on_read) throw StreamFault();
    return TMemoryStream::Read(buffer, count);
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    if (throw_on_write) throw StreamFault();
    return TMemoryStream::Write(buffer, count);
  }
};

// A memory stream that delivers at most `deliver` bytes per read, as a file
// on a failing drive does.
class ShortReadStream : public platform::TMemoryStream {
 public:
  std::int64_t deliver = 0;
  std::int64_t Read(void* buffer, std::int64_t count) override {
    return TMemoryStream::Read(buffer, count < deliver ? count : deliver);
  }
};

// A stream that claims a size it never holds; any read or write is a fault,
// so tests see that nothing is attempted.
class HugeStream : public platform::TStream {
 public:
  explicit HugeStream(std::int64_t size) : size_(size) {}
  std::int64_t Read(void*, std::int64_t) override { throw StreamFault(); }
  std::int64_t Write(const void*, std::int64_t) override { throw StreamFault(); }
  std::int64_t Seek(std::int64_t offset, platform::TSeekOrigin origin) override {
    position_ = origin == platform::TSeekOrigin::soBeginning ? offset
                : origin == platform::TSeekOrigin::soCurrent ? position_ + offset
                                                             : size_ + offset;
    return position_;
  }
  std::int64_t Size() override { return size_; }
  void SetSize(std::int64_t size) override { size_ = size; }

 private:
  std::int64_t size_;
  std::int64_t position_ = 0;
};

}  // namespace test
