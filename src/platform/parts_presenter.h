#pragma once

#include "platform/layer.h"

#include <QRegion>
#include <QSize>
#include <cstdint>
#include <memory>

namespace nivola::platform {

// Shows the parts of a window's frame that changed, however many there are: the frame is
// written into memory the X server shares (MIT-SHM), and each part is copied from it into the
// window. So the server copies, and a compositor blends again, only the parts, at the cost of one
// round trip a frame for them all; GLX_MESA_copy_sub_buffer waits for the server after each.
//
// Made and used on one thread, with a connection of its own to the X server.
class PartsPresenter final {
public:
    // For the window `window`; none where the server cannot share memory with this process (no
    // MIT-SHM, another machine) or does not keep the window's pixels as 32-bit little-endian
    // words. The log says why.
    static std::unique_ptr<PartsPresenter> open(std::uint32_t window);
    ~PartsPresenter();
    PartsPresenter(const PartsPresenter&) = delete;
    PartsPresenter& operator=(const PartsPresenter&) = delete;

    // The window's depth: 32 where it has an alpha channel a compositor blends by.
    int depth() const;

    // The memory to write a frame of `pixels` into: rows top to bottom, `pixels.width()` words
    // apart, each pixel one word 0xAARRGGBB (BGRA bytes). First waits until the server has taken
    // the frame shown before. Null when no memory can be had or the connection broke; then the
    // presenter is no use any more.
    std::uint32_t* frame(QSize pixels);
    // Shows `parts` (pixels, origin at the top left, as a QRegion keeps them: in bands, top to
    // bottom) of the frame written, leaving the rest of the window as it was, once flushed.
    void show(const QRegion& parts);
    // Hands what was shown to the X server. Frames of several windows flushed together reach a
    // compositor together, which then blends the screen once for all of them.
    void flush();

private:
    struct Connection;
    explicit PartsPresenter(std::unique_ptr<Connection> connection);
    // Waits until the server has taken the frame handed over last, whose memory it may read until
    // then. False when the connection broke or the server refused it.
    bool settle();
    bool attach(QSize pixels);
    void detach();

    std::unique_ptr<Connection> m_x;
    QSize m_pixels;
    std::uint32_t* m_words = nullptr;
    std::uint32_t m_segment = 0; // the server's name for it
    // The frame shown last may still be read by the server until this request is answered.
    bool m_pending = false;
    unsigned m_pendingSequence = 0;
};

} // namespace nivola::platform
