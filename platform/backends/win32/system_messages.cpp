// The system's text for a failure, and the message boxes
// (system_messages.h).
#include "system_messages.h"

#include "contract/backend.h"

#include "windows_api.h"

namespace platform {

std::string SystemMessage(std::uint32_t error)
{
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `text`, hence the cast of a pointer to a pointer.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    // `message` holds its own copy by now; after a failure `text` is still null, which LocalFree
    // accepts.
    LocalFree(text);
    // "Access is denied.\r\n" loses its last three characters here.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

void FailWith(const char* what)
{
    throw EPlatformError(std::string(what) + ": " + SystemMessage(GetLastError()));
}

void ShowErrorBox(const char* title, const char* message)
{
    // MessageBoxA dispatches messages while it waits, so a tick can enter this function again on
    // the same thread.
    static bool showing = false;
    if (showing) {
        return;
    }
    showing = true;
    MessageBoxA(nullptr, message, title, MB_OK | MB_ICONERROR);
    showing = false;
}

void ShowMessageBox(const char* title, const char* text)
{
    MessageBoxA(nullptr, text, title, MB_OK | MB_ICONINFORMATION);
}

}  // namespace platform
