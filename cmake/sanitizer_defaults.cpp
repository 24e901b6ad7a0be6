// Linked into every executable of a sanitizer build: the sanitizers' options and the leak
// checker's suppressions for allocations that system libraries keep for the life of the process.
#include <cstring>
#include <dlfcn.h>
#include <link.h>

// The runtime of GCC up to 13 (and LLVM up to 16) takes some thread-local blocks of libraries
// loaded at run time, as Mesa's driver is, for a glibc layout older than 2.25 and reads a wrong
// address and length from before them: the leak checker's tracer then dies at exit now and then
// ("Tracer caught signal 11") after a test that passed. Those blocks are left unread instead.
extern "C" const char* __asan_default_options() // NOLINT(bugprone-reserved-identifier)
{
    return "intercept_tls_get_addr=0";
}

// The leak checker looks this reserved name up.
extern "C" const char* __lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:libfontconfig\n"
           "leak:libdbus-1\n"
           "leak:libglib-2.0\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libxcb\n"
           "leak:libX11\n"
           "leak:libXext\n"
           "leak:libx265\n" // the HEVC encoder keeps some tables for the life of the process
           "leak:QDBusConnection\n";
}

// Mesa's GLX unloads its DRI driver (swrast_dri.so for llvmpipe) when the X display closes,
// before the leak checker runs: the driver's leaks then have frames nobody can name and the
// suppressions above do not match them. Mesa's drivers stay loaded to the end.
extern "C" int dlclose(void* handle)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && std::strstr(map->l_name, "/dri/"))
        return 0;
    static const auto close = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
    return close(handle);
}
