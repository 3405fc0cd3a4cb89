// Default options of the sanitizer runtimes, read before main.

extern "C" {

const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Only third-party libraries belong here, each with its reason.
const char* __lsan_default_suppressions()
{
    // SDL2 connects to the session bus (screen saver and input method
    // services); libdbus keeps a buffer of that connection for the life of
    // the process.
    return "leak:libdbus-1.so\n";
}
}
