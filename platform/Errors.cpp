#include "Errors.h"

#include <cstring>
#include <filesystem>
#include <system_error>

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

std::string SystemErrorText(int error_number) {
  std::string text = std::generic_category().message(error_number);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '.'))
    text.pop_back();
  return text;
}

std::string ExpandFileName(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  if (full.empty()) full = path;
  return full.lexically_normal().string();
}

}  // namespace platform
