// The system's own text for an error code, as it gives it: each backend
// supplies it; Errors.h gives it to the rest of the program cut.
#pragma once

#include <string>

namespace platform {

std::string SystemMessage(int error_code);

}  // namespace platform
