/*
 * Turns a system error code into text for a message.
 */
#include "io/system_error.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace io {

std::string SystemErrorText(int code) {
#ifdef _WIN32
  // FormatMessageA allocates this buffer, hence LocalFree below; it stays null when the code has
  // no text, and the number is given instead.
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text ? text : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && std::strchr("\r\n .", message.back())) message.pop_back();
  return message;
#else
  return std::strerror(code);
#endif
}

}  // namespace io
