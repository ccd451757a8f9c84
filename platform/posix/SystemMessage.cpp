#include "platform/SystemMessage.h"

#include <system_error>

namespace platform {

// strerror's text, in the locale the program runs in.
std::string SystemMessage(int error_code) { return std::generic_category().message(error_code); }

}  // namespace platform
