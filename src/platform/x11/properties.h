#pragma once

#include "platform/layer.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// Typed readers of window properties. Another client writes these, so each reader checks the
// type, the format and the length, and a property that does not have the expected form reads as
// nothing rather than as garbage.

// One property as the server returned it.
struct PropertyValue {
    xcb_atom_t type = XCB_ATOM_NONE; // XCB_ATOM_NONE: the window has no such property
    uint8_t format = 0; // 8, 16 or 32 bits per item
    std::span<const uint8_t> bytes;
};

// The value inside `reply`; empty for a null reply. The reply must outlive the value.
PropertyValue propertyValue(const xcb_get_property_reply_t* reply);

// Items of a 32-bit property of `type` (CARDINAL, ATOM, WINDOW...); may be empty.
std::optional<std::vector<uint32_t>> readCardinals(const PropertyValue& value, xcb_atom_t type);
// The first item of a 32-bit property of `type`.
std::optional<uint32_t> readCardinal(const PropertyValue& value, xcb_atom_t type = XCB_ATOM_CARDINAL);

// WM_CLASS: the instance and class names.
struct WmClass {
    QString instanceName;
    QString className;
    bool operator==(const WmClass&) const = default;
};
std::optional<WmClass> readWmClass(const PropertyValue& value);

// A text property: STRING (Latin-1) or UTF8_STRING.
std::optional<QString> readText(const PropertyValue& value, xcb_atom_t utf8String);

// _NET_FRAME_EXTENTS: the window manager's frame around the window, in pixels.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};
std::optional<FrameExtents> readFrameExtents(const PropertyValue& value);

// The band a dock reserves at a screen edge: _NET_WM_STRUT_PARTIAL, or the older _NET_WM_STRUT,
// whose bands span the whole edge. Widths and ranges in root pixels; ranges are inclusive.
struct Strut {
    uint32_t left = 0, right = 0, top = 0, bottom = 0;
    uint32_t leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    uint32_t topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
    bool operator==(const Strut&) const = default;
};
std::optional<Strut> readStrutPartial(const PropertyValue& value);
std::optional<Strut> readStrut(const PropertyValue& value);

// WM_STATE's state (ICCCM: 0 withdrawn, 1 normal, 3 iconic); `wmStateType` is the WM_STATE atom.
constexpr uint32_t iconicState = 3;
std::optional<uint32_t> readWmState(const PropertyValue& value, xcb_atom_t wmStateType);

} // namespace nivola::platform::x11
