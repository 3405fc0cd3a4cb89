// Running code whose errors the user is to see, rather than the program
// to end on: an event handler's, a command line's answer.
#pragma once

#include "library/application.h"

#include <exception>
#include <stdexcept>

// Runs `body`, showing what it throws as TApplication::ShowException does;
// true when it threw nothing. A build without exceptions (WebAssembly)
// stops where an error happens, so there it only runs `body`.
template <class Body>
bool ShowingExceptions(Body&& body)
{
#if defined(__cpp_exceptions)
    try {
        body();
    } catch (const std::exception& error) {
        Application->ShowException(error);
        return false;
    } catch (...) {
        Application->ShowException(std::runtime_error("unknown exception"));
        return false;
    }
#else
    body();
#endif
    return true;
}
