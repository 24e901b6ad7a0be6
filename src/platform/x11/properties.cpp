/*
 * Turns the raw bytes of window properties into typed values, or into nothing when they do not
 * have the expected form. `propertyValue` wraps a reply without copying it; readers of 32-bit
 * items all go through `readCardinals`, which checks type and format, and those with a fixed
 * layout through `readCount`, which adds the length. The text readers check for themselves. What
 * the readers return is copied, so it may outlive the reply.
 */
#include "platform/x11/properties.h"

#include "platform/layer.h"

#include <cstring>
#include <limits>

namespace nivola::platform::x11 {

namespace {

// X coordinates and sizes are 16-bit: a frame or strut beyond that is no real one.
constexpr uint32_t largestExtent = std::numeric_limits<int16_t>::max();

// A longer property is cut to `count` items; a shorter one reads as nothing.
std::optional<std::vector<uint32_t>> readCount(const PropertyValue& value, xcb_atom_t type, size_t count)
{
    auto items = readCardinals(value, type);
    if (!items || items->size() < count)
        return std::nullopt;
    items->resize(count);
    return items;
}

} // namespace

PropertyValue propertyValue(const xcb_get_property_reply_t* reply)
{
    if (!reply)
        return {};
    const auto length = xcb_get_property_value_length(reply);
    const auto* data = static_cast<const uint8_t*>(xcb_get_property_value(reply));
    return {reply->type, reply->format, std::span<const uint8_t>(data, length > 0 ? size_t(length) : 0)};
}

std::optional<std::vector<uint32_t>> readCardinals(const PropertyValue& value, xcb_atom_t type)
{
    // An absent property has type NONE, and so has an atom that could not be found; refusing NONE
    // keeps the two from matching.
    if (value.type != type || type == XCB_ATOM_NONE || value.format != 32 || value.bytes.size() % 4 != 0)
        return std::nullopt;
    std::vector<uint32_t> items(value.bytes.size() / 4);
    // Copying asks nothing of the alignment of the bytes. Without items there is nothing to copy
    // and the pointers may be null.
    if (!items.empty())
        std::memcpy(items.data(), value.bytes.data(), value.bytes.size());
    return items;
}

std::optional<uint32_t> readCardinal(const PropertyValue& value, xcb_atom_t type)
{
    const auto items = readCardinals(value, type);
    if (!items || items->empty())
        return std::nullopt;
    return items->front();
}

std::optional<WmClass> readWmClass(const PropertyValue& value)
{
    if (value.type != XCB_ATOM_STRING || value.format != 8 || value.bytes.empty())
        return std::nullopt;
    // "instance\0class\0"; a class missing its last terminator still reads.
    const auto* text = reinterpret_cast<const char*>(value.bytes.data());
    const size_t size = value.bytes.size();
    // Bounded by the size, since the property need not end in a null byte.
    const size_t firstEnd = strnlen(text, size);
    WmClass names;
    names.instanceName = QString::fromLatin1(text, qsizetype(firstEnd));
    // "xterm\0XTerm\0" has 12 bytes: `firstEnd` is 5, the class starts at 6 and may take the 6
    // bytes left. With nothing after the first name the class stays empty.
    if (firstEnd + 1 < size)
        names.className
            = QString::fromLatin1(text + firstEnd + 1, qsizetype(strnlen(text + firstEnd + 1, size - firstEnd - 1)));
    if (names.instanceName.isEmpty() && names.className.isEmpty())
        return std::nullopt;
    return names;
}

std::optional<QString> readText(const PropertyValue& value, xcb_atom_t utf8String)
{
    if (value.format != 8
        || (value.type != XCB_ATOM_STRING && (value.type != utf8String || utf8String == XCB_ATOM_NONE)))
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(value.bytes.data());
    // Text ends at its first null byte; an empty property gives an empty string, not nothing.
    const auto size = qsizetype(strnlen(text, value.bytes.size()));
    return value.type == XCB_ATOM_STRING ? QString::fromLatin1(text, size) : QString::fromUtf8(text, size);
}

std::optional<FrameExtents> readFrameExtents(const PropertyValue& value)
{
    const auto items = readCount(value, XCB_ATOM_CARDINAL, 4);
    if (!items)
        return std::nullopt;
    // Items are unsigned, so a -1 written by a client arrives as 4294967295 and is refused here
    // too.
    for (uint32_t item : *items) {
        if (item > largestExtent)
            return std::nullopt;
    }
    return FrameExtents{int((*items)[0]), int((*items)[1]), int((*items)[2]), int((*items)[3])};
}

std::optional<Strut> readStrutPartial(const PropertyValue& value)
{
    const auto items = readCount(value, XCB_ATOM_CARDINAL, 12);
    if (!items)
        return std::nullopt;
    const auto& v = *items;
    // Only the four widths are held to the limit; the ranges after them pass as they came, and
    // `reservedBand` copes with an end before its start.
    for (size_t i = 0; i < 4; ++i) {
        if (v[i] > largestExtent)
            return std::nullopt;
    }
    return Strut{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

std::optional<Strut> readStrut(const PropertyValue& value)
{
    const auto items = readCount(value, XCB_ATOM_CARDINAL, 4);
    if (!items)
        return std::nullopt;
    const auto& v = *items;
    for (uint32_t item : v) {
        if (item > largestExtent)
            return std::nullopt;
    }
    // The range 0 to 32767 stands for the whole edge; `reservedBand` later cuts it to the desktop.
    constexpr uint32_t whole = largestExtent;
    return Strut{v[0], v[1], v[2], v[3], 0, whole, 0, whole, 0, whole, 0, whole};
}

std::optional<uint32_t> readWmState(const PropertyValue& value, xcb_atom_t wmStateType)
{
    // The property's type is the WM_STATE atom itself, not CARDINAL, and the state is its first
    // item.
    return readCardinal(value, wmStateType);
}

} // namespace nivola::platform::x11
