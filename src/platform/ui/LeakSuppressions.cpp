// Leak-checking builds only: leaks of system libraries under Qt that are not ours to
// fix. Built into every program that shows Qt windows, so the suppression holds
// however the program is started; every leak of our own code still fails.
// The sanitizer runtime looks this hook up by its reserved name.
extern "C" const char* __lsan_default_suppressions()  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
{
    // libdbus keeps a buffer of the session-bus connection that Qt opens for the
    // platform theme and never hands it back.
    return "leak:libdbus-1.so\n";
}
