/*
 * Keeps one shared memory segment of the window's size, which the caller fills and the X server
 * copies from. A frame goes through frame, show and flush: frame waits for the server to finish
 * the last copies and hands out the memory, show queues the copies and a request whose answer
 * marks their end, and flush sends them. The segment is kept while the size stays the same and
 * replaced when it changes. Errors of the copies come to light only in the wait before the next
 * frame.
 */
#include "platform/parts_presenter.h"

#include "platform/layer.h"
#include "platform/log.h"
#include "platform/x11/connection.h"

#include <cstdint>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/shm.h>

namespace nivola::platform {

namespace {

// Past this many parts a frame, their bounding rectangle is copied in one: the server spends
// more on the requests than on the pixels between them.
constexpr int mostParts = 4096;

// True when a pixel of this depth fills one 32-bit word, low byte first. Depth 24 passes if the
// server pads it to 32 bits per pixel and fails if it packs it in 24.
bool pixelsAreLittleEndianWords(xcb_connection_t* c, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32;
    }
    return false;
}

} // namespace

// The presenter's own connection and what it draws with. Because nothing else reads this
// connection, its event queue can be emptied without taking events from others.
struct PartsPresenter::Connection {
    x11::PrivateConnection x;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::uint8_t depth = 0;
    xcb_gcontext_t gc = 0;

    xcb_connection_t* c() const { return x.connection.get(); }
    // Drops the errors of requests nobody waited for; false when there were any.
    bool noErrors()
    {
        // Only reads on until the queue is empty, so it must follow a reply that the server sends
        // after the errors looked for. Events that are not errors are dropped as well.
        bool none = true;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c())) {
            if (event->response_type == 0) {
                qCWarning(lcPlatform, "the X server refused a frame shown in parts (error %d)",
                    reinterpret_cast<xcb_generic_error_t*>(event)->error_code);
                none = false;
            }
            std::free(event);
        }
        return none && !xcb_connection_has_error(c());
    }
};

std::unique_ptr<PartsPresenter> PartsPresenter::open(std::uint32_t window)
{
    auto x = std::make_unique<Connection>();
    std::optional<x11::PrivateConnection> own = x11::openPrivateConnection("showing frames in parts");
    if (!own)
        return nullptr;
    x->x = std::move(*own);
    x->window = window;
    xcb_connection_t* c = x->c();
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) {
        qCInfo(lcPlatform, "the X server shares no memory (MIT-SHM): frames are shown by the driver");
        return nullptr;
    }
    const x11::Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return nullptr;
    x->depth = geometry->depth;
    if (!pixelsAreLittleEndianWords(c, x->depth)) {
        qCInfo(lcPlatform, "the X server keeps windows of depth %d in another layout: frames are shown by the driver",
            x->depth);
        return nullptr;
    }
    x->gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    // The checked request waits for the server's verdict, so a refusal makes open fail instead of
    // the first frame.
    const x11::Reply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_create_gc_checked(c, x->gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures)));
    if (refused)
        return nullptr;
    return std::unique_ptr<PartsPresenter>(new PartsPresenter(std::move(x)));
}

PartsPresenter::PartsPresenter(std::unique_ptr<Connection> connection)
    : m_x(std::move(connection))
{
}

PartsPresenter::~PartsPresenter()
{
    // The memory is let go first, since that may still wait on the connection, which closes only
    // when m_x is destroyed after this body.
    detach();
    xcb_free_gc(m_x->c(), m_x->gc);
    xcb_flush(m_x->c());
}

int PartsPresenter::depth() const
{
    return m_x->depth;
}

bool PartsPresenter::settle()
{
    if (!m_pending)
        return true;
    // Cleared before the wait because a reply can be collected only once, and detach settles again
    // after a failure here.
    m_pending = false;
    const x11::Reply<xcb_get_input_focus_reply_t> taken(
        xcb_get_input_focus_reply(m_x->c(), xcb_get_input_focus_cookie_t{m_pendingSequence}, nullptr));
    // The server handles requests in order, so once this reply is in, errors of the copies before
    // it are already queued for noErrors to find.
    return taken && m_x->noErrors();
}

std::uint32_t* PartsPresenter::frame(QSize pixels)
{
    if (!settle()) {
        detach();
        return nullptr;
    }
    // At an unchanged size the same memory comes back, still holding the previous frame, so the
    // caller may rewrite just what changed. After a failure m_pixels is invalid, so a later call
    // with a real size tries to attach afresh.
    if (pixels != m_pixels) {
        detach();
        if (pixels.isEmpty() || !attach(pixels))
            return nullptr;
    }
    return m_words;
}

void PartsPresenter::show(const QRegion& parts)
{
    if (!m_words || parts.isEmpty())
        return;
    // The server refuses a copy that reaches past the image. In a frame of 100x100, a part of
    // 20x20 at (90, 90) is cut to 10x10.
    const QRegion shown = parts & QRect(QPoint(0, 0), m_pixels);
    const QRect box = shown.boundingRect();
    if (box.isEmpty())
        return;
    xcb_connection_t* c = m_x->c();
    // A copy clipped to the parts would tell a compositor that all of their bounding rectangle
    // changed (the server reports the damage of a drawing as its box): each part is copied alone.
    const auto copy = [&](const QRect& rect) {
        // Source and target positions are the same, as the memory mirrors the window. No
        // completion event is asked for; the request after the copies serves for that.
        xcb_shm_put_image(c, m_x->window, m_x->gc, std::uint16_t(m_pixels.width()), std::uint16_t(m_pixels.height()),
            std::uint16_t(rect.x()), std::uint16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()),
            std::int16_t(rect.x()), std::int16_t(rect.y()), m_x->depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
    };
    // With 4096 rectangles each is copied alone; with 4097 the box goes in one copy. That copy
    // includes the pixels between the parts, so the memory must hold the whole current frame, not
    // the parts alone.
    if (shown.rectCount() <= mostParts) {
        for (const QRect& rect : shown)
            copy(rect);
    } else {
        copy(box);
    }
    // Answered once the server has done the copies: until then the memory is the server's.
    m_pendingSequence = xcb_get_input_focus(c).sequence;
    m_pending = true;
}

void PartsPresenter::flush()
{
    xcb_flush(m_x->c());
}

bool PartsPresenter::attach(QSize pixels)
{
    xcb_connection_t* c = m_x->c();
    // Widened before multiplying so that the product is not computed in int: 1920x1080 takes
    // 8,294,400 bytes.
    const auto bytes = std::size_t(pixels.width()) * std::size_t(pixels.height()) * sizeof(std::uint32_t);
    const int memory = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (memory < 0) {
        qCWarning(lcPlatform, "no shared memory for a frame of %dx%d: frames are shown by the driver", pixels.width(),
            pixels.height());
        return false;
    }
    void* at = shmat(memory, nullptr, 0);
    const bool mapped = reinterpret_cast<std::intptr_t>(at) != -1; // shmat's failure is (void*)-1
    m_segment = xcb_generate_id(c);
    // The last argument lets the server only read the memory. Waiting for the verdict here also
    // means the server has attached before the segment is marked for removal.
    const x11::Reply<xcb_generic_error_t> refused(
        !mapped ? nullptr : xcb_request_check(c, xcb_shm_attach_checked(c, m_segment, std::uint32_t(memory), 1)));
    // Gone once both sides have let go of it, even should this process be killed.
    shmctl(memory, IPC_RMID, nullptr);
    if (!mapped || refused) {
        qCInfo(lcPlatform,
            "the X server cannot read this program's memory (another machine or namespace): "
            "frames are shown by the driver");
        if (mapped)
            shmdt(at);
        // Forgotten so that detach does not ask the server to release a segment it never attached.
        m_segment = 0;
        return false;
    }
    // Set only on success, so a non-null m_words means that both sides have the memory and that
    // m_pixels is its size.
    m_words = static_cast<std::uint32_t*>(at);
    m_pixels = pixels;
    return true;
}

void PartsPresenter::detach()
{
    settle(); // the server may be reading the memory still
    if (m_segment != 0)
        xcb_shm_detach(m_x->c(), m_segment);
    if (m_words)
        shmdt(m_words);
    // Cleared so that detaching again does nothing, as when the destructor follows a failed frame,
    // and so that show ignores calls until there is memory again.
    m_words = nullptr;
    m_segment = 0;
    m_pixels = QSize();
}

} // namespace nivola::platform
