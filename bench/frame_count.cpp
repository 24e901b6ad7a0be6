// Preloaded into the program bench/desktop-cpu measures: counts what it shows, window by window,
// as it hands it to GLX or the X server: whole frames swapped, and frames shown in parts (each
// part copied from the back buffer, or a frame handed over from shared memory).
// The counts live in a small shared file (FRAME_COUNT_FILE) that the script reads while the
// program runs: triples of 64-bit numbers, the drawable, its swaps and its copies, in the order
// the windows first showed something.

#include <GL/glx.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

namespace {

struct Entry {
    std::atomic<std::uint64_t> drawable;
    std::atomic<std::uint64_t> swaps;
    std::atomic<std::uint64_t> copies;
};
static_assert(sizeof(Entry) == 24);
constexpr int entries = 32;

Entry* openTable()
{
    const char* path = std::getenv("FRAME_COUNT_FILE");
    if (!path)
        return nullptr;
    const int file = open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return nullptr;
    const std::size_t size = sizeof(Entry) * entries;
    void* memory = ftruncate(file, off_t(size)) == 0 ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                                                     : MAP_FAILED;
    close(file);
    return memory == MAP_FAILED ? nullptr : static_cast<Entry*>(memory);
}

void count(GLXDrawable drawable, std::atomic<std::uint64_t> Entry::*counter)
{
    static Entry* const table = openTable();
    if (!table)
        return;
    for (int i = 0; i < entries; ++i) {
        std::uint64_t seen = table[i].drawable.load();
        if (seen == 0 && table[i].drawable.compare_exchange_strong(seen, drawable))
            seen = drawable;
        if (seen == drawable) {
            (table[i].*counter).fetch_add(1);
            return;
        }
    }
}

template <typename Fn>
Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void swapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    count(drawable, &Entry::swaps);
    real(display, drawable);
}

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);
// The driver's, as the program's look-up found it (the program need not load a library that
// exports it).
std::atomic<CopySubBuffer> realCopySubBuffer = nullptr;

void copySubBuffer(Display* display, GLXDrawable drawable, int x, int y, int width, int height)
{
    count(drawable, &Entry::copies);
    realCopySubBuffer.load()(display, drawable, x, y, width, height);
}

// What a look-up at run time finds: ours in place of the two that show frames.
__GLXextFuncPtr hooked(const GLubyte* name, __GLXextFuncPtr real)
{
    const auto* text = reinterpret_cast<const char*>(name);
    if (!real)
        return real;
    if (std::strcmp(text, "glXSwapBuffers") == 0)
        return reinterpret_cast<__GLXextFuncPtr>(&swapBuffers);
    if (std::strcmp(text, "glXCopySubBufferMESA") == 0) {
        realCopySubBuffer = reinterpret_cast<CopySubBuffer>(real);
        return reinterpret_cast<__GLXextFuncPtr>(&copySubBuffer);
    }
    return real;
}

} // namespace

extern "C" {

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    swapBuffers(display, drawable);
}

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
    uint16_t total_width, uint16_t total_height, uint16_t src_x, uint16_t src_y, uint16_t src_width,
    uint16_t src_height, int16_t dst_x, int16_t dst_y, uint8_t depth, uint8_t format, uint8_t send_event,
    xcb_shm_seg_t shmseg, uint32_t offset)
{
    static const auto real = next<decltype(&xcb_shm_put_image)>("xcb_shm_put_image");
    count(drawable, &Entry::copies);
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x, dst_y, depth,
        format, send_event, shmseg, offset);
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name)
{
    static const auto real = next<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddressARB");
    return hooked(name, real(name));
}

__GLXextFuncPtr glXGetProcAddress(const GLubyte* name)
{
    static const auto real = next<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddress");
    return hooked(name, real(name));
}
}
