// Linked into every executable of a sanitizer build: the leak checker's suppressions for
// allocations that system libraries keep for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus-1\n"
           "leak:libglib-2.0\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libxcb\n"
           "leak:libX11\n"
           "leak:QDBusConnection\n";
}
