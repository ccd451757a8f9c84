// The text of the box that shows an error which escaped an event handler.
#pragma once

#include <string>
#include <string_view>

namespace design {

// The message as the box shows it: with a full stop appended when its last
// character's code is above that of ".".
std::u16string MessageWithStop(std::u16string_view Message);

}  // namespace design
