#include "Errors.h"

#include <new>

#include "FileNames.h"
#include "SystemMessage.h"

namespace platform {
namespace {

std::string QuotedPathMessage(const char* verb, const std::string& path,
                              const std::string& reason) {
  return std::string("Cannot ") + verb + " file \"" + ExpandFileName(path) + "\". " + reason;
}

}  // namespace

EFOpenError::EFOpenError(const std::string& path, const std::string& reason)
    : EFileStreamError(QuotedPathMessage("open", path, reason)) {}

EFCreateError::EFCreateError(const std::string& path, const std::string& reason)
    : EFileStreamError(QuotedPathMessage("create", path, reason)) {}

std::string ErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return EOutOfMemory().what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

std::string CutSystemText(std::string text) {
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' || text.back() == '.'))
    text.pop_back();
  return text;
}

std::string SystemErrorText(int error_code) { return CutSystemText(SystemMessage(error_code)); }

}  // namespace platform
