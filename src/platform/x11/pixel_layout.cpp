/*
 * Checks from the connection's setup data alone, without a request to the server, whether pixels
 * can be exchanged as plain 32-bit RGB. Byte order, storage size and colour masks must all fit;
 * one mismatch is enough for a no.
 */
#include "platform/x11/pixel_layout.h"

#include "platform/layer.h"

#include <QSysInfo>

namespace nivola::platform::x11 {

namespace {

constexpr uint8_t bitsPerPixel = 32;

} // namespace

const xcb_screen_t* screenOf(const xcb_setup_t* setup, xcb_window_t root)
{
    // The result points into `setup` and is valid only as long as that is.
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem > 0; xcb_screen_next(&it)) {
        if (it.data->root == root)
            return it.data;
    }
    return nullptr;
}

bool hostTrueColour(const xcb_setup_t* setup, const xcb_screen_t& screen, uint8_t depth)
{
    constexpr uint8_t hostOrder
        = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if ((depth != 24 && depth != 32) || setup->image_byte_order != hostOrder)
        return false;
    bool packed = false;
    // Depth 24 may be stored in 24 or 32 bits a pixel, so the depth alone does not tell. A depth
    // without a listed format leaves `packed` false.
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            packed = it.data->bits_per_pixel == bitsPerPixel;
    }
    // The root's visual says where red, green and blue lie in its background's pixels.
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen.root_visual) {
                return packed && v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00
                    && v.data->blue_mask == 0xff;
            }
        }
    }
    return false;
}

} // namespace nivola::platform::x11
