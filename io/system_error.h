// The system's own text for an error code, for messages.
#pragma once

#include <string>

namespace io {

// errno's text (strerror) on POSIX; on Windows the text of a GetLastError
// code, without its closing full stop, as strerror gives it.
std::string SystemErrorText(int code);

}  // namespace io
