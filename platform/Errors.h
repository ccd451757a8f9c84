// The error types of the run-time layer and the messages they carry.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace platform {

// The root of every error the layer raises; `Message` is what a user sees.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A byte array or string could not be made.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

// An operation that a class declares but does not supply.
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception("Abstract Error") {}
};

// A request the object cannot carry out in its present state.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// An input or output larger than the layer's signed 32-bit counts allow.
class ESizeLimitError : public Exception {
 public:
  using Exception::Exception;
};

// A convenience form of a text encoding was given arguments out of range.
class EEncodingError : public Exception {
 public:
  using Exception::Exception;
};

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

class EReadError : public EStreamError {
 public:
  EReadError() : EStreamError("Stream read error") {}
};

class EWriteError : public EStreamError {
 public:
  EWriteError() : EStreamError("Stream write error") {}
};

class EFileStreamError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// "Cannot open file "<full path>". <system text>"
class EFOpenError : public EFileStreamError {
 public:
  EFOpenError(const std::string& path, const std::string& reason);
};

// "Cannot create file "<full path>". <system text>"
class EFCreateError : public EFileStreamError {
 public:
  EFCreateError(const std::string& path, const std::string& reason);
};

inline constexpr const char* kMemoryStreamExpandError =
    "Out of memory while expanding memory stream";

// The text an error shows a user: its own message, "Out of memory" for
// exhausted memory, "Unknown error" for what is no std::exception.
std::string ErrorText(std::exception_ptr error);

// The system's text for one of its error codes (an errno value on POSIX, a
// GetLastError value on Windows), with trailing spaces, line breaks and full
// stops cut off, ready to follow a message of our own.
std::string SystemErrorText(int error_code);

// `text` without the spaces, line breaks and full stops at its end.
std::string CutSystemText(std::string text);

// On a system whose files have no share modes, the text of an open refused
// because another process holds the file's lock.
inline constexpr const char* kFileLockedText = "The file is in use by another process";

}  // namespace platform
