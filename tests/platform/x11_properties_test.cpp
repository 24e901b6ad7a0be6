/*
 * Checks the readers that turn raw X property bytes into values, giving each both well-formed and
 * malformed input. The helpers build the bytes and wrap them with a type and an item size as a
 * PropertyValue; a reader returns nothing when type, size or length does not fit. No X connection
 * is used, so atoms the server would normally hand out are made up here.
 */
#include "platform/layer.h"
#include "platform/x11/properties.h"

#include <QByteArray>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace nivola::platform::x11 {
namespace {

// Only the predefined atoms have fixed numbers, and they end at 68. These two lie above that, so
// they cannot be mistaken for one.
constexpr xcb_atom_t wmStateAtom = 300;
constexpr xcb_atom_t utf8Atom = 301;

// Copies the numbers in the machine's own byte order, the order in which a client receives 32-bit
// items from the server.
std::vector<uint8_t> longs(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Takes the size separately because the texts contain null bytes, at which a plain C string would
// end.
std::vector<uint8_t> text(const char* value, size_t size)
{
    return std::vector<uint8_t>(value, value + size);
}

// The result only views `bytes` and does not own them. A temporary vector is fine within one
// expression, as in most calls below; values kept in a table need a named vector that outlives
// them.
PropertyValue value(xcb_atom_t type, uint8_t format, const std::vector<uint8_t>& bytes)
{
    return {type, format, std::span<const uint8_t>(bytes.data(), bytes.size())};
}

// Another client writes these properties: each reader takes only the form the standard gives and
// reads anything else as nothing.
TEST(X11Properties, CardinalsNeedTheirTypeAndThirtyTwoBitItems)
{
    const auto four = longs({1, 2, 3, 4});
    EXPECT_EQ(
        readCardinals(value(XCB_ATOM_CARDINAL, 32, four), XCB_ATOM_CARDINAL), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(readCardinal(value(XCB_ATOM_CARDINAL, 32, four)), 1u);
    const std::vector<uint8_t> none;
    // An empty property of the right type is an empty list, which differs from nothing.
    // readCardinal has no first item to give there, so it returns nothing.
    EXPECT_EQ(readCardinals(value(XCB_ATOM_ATOM, 32, none), XCB_ATOM_ATOM), std::vector<uint32_t>{});
    EXPECT_FALSE(readCardinal(value(XCB_ATOM_CARDINAL, 32, none)));

    struct Row {
        const char* what = nullptr;
        PropertyValue value;
    };
    // Six bytes: one whole 32-bit item and half of another.
    const auto ragged = text("\1\0\0\0\2\0", 6);
    const Row malformed[] = {
        {"absent", value(XCB_ATOM_NONE, 0, none)},
        {"another type", value(XCB_ATOM_WINDOW, 32, four)},
        {"eight-bit items", value(XCB_ATOM_CARDINAL, 8, four)},
        {"sixteen-bit items", value(XCB_ATOM_CARDINAL, 16, four)},
        {"a length that is no whole number of items", value(XCB_ATOM_CARDINAL, 32, ragged)},
    };
    for (const Row& row : malformed) {
        EXPECT_FALSE(readCardinals(row.value, XCB_ATOM_CARDINAL)) << row.what;
        EXPECT_FALSE(readCardinal(row.value)) << row.what;
        // Frame extents are cardinals too, so the same malformed values must be refused there.
        EXPECT_FALSE(readFrameExtents(row.value)) << row.what;
    }
}

TEST(X11Properties, ClassNamesReadFromTwoTerminatedTexts)
{
    struct Row {
        std::vector<uint8_t> bytes;
        std::optional<WmClass> expected;
    };
    // The sizes decide whether the last terminator is included: 12 bytes with it, 11 without. One
    // empty name is accepted, but two empty names read as no class at all.
    const Row rows[] = {
        {text("xterm\0XTerm\0", 12), WmClass{"xterm", "XTerm"}},
        {text("xterm\0XTerm", 11), WmClass{"xterm", "XTerm"}}, // last terminator missing
        {text("xterm", 5), WmClass{"xterm", ""}},
        {text("\0XTerm\0", 7), WmClass{"", "XTerm"}},
        {text("\0\0", 2), std::nullopt},
        {{}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(readWmClass(value(XCB_ATOM_STRING, 8, row.bytes)), row.expected);
    EXPECT_FALSE(readWmClass(value(utf8Atom, 8, text("a\0b\0", 4))));
    EXPECT_FALSE(readWmClass(value(XCB_ATOM_STRING, 32, longs({1, 2}))));
}

TEST(X11Properties, TextsAreLatinOneOrUtf8)
{
    // One byte, 0xE9, is é in Latin-1; in UTF-8 it takes the two bytes C3 A9. The next text has 10
    // bytes and is cut at its null, so "junk" is not read.
    EXPECT_EQ(readText(value(XCB_ATOM_STRING, 8, text("caf\xe9", 4)), utf8Atom), QString::fromUtf8("café"));
    EXPECT_EQ(readText(value(utf8Atom, 8, text("caf\xc3\xa9\0junk", 10)), utf8Atom), QString::fromUtf8("café"));
    EXPECT_FALSE(readText(value(XCB_ATOM_CARDINAL, 8, text("x", 1)), utf8Atom));
    // With XCB_ATOM_NONE for the UTF-8 type, a UTF-8 text is not recognised and gives nothing.
    EXPECT_FALSE(readText(value(utf8Atom, 8, text("x", 1)), XCB_ATOM_NONE));
}

TEST(X11Properties, FrameExtentsAndStrutsNeedAllTheirItemsAndSaneSizes)
{
    EXPECT_EQ(readFrameExtents(value(XCB_ATOM_CARDINAL, 32, longs({1, 1, 20, 5}))), (FrameExtents{1, 1, 20, 5}));
    EXPECT_FALSE(readFrameExtents(value(XCB_ATOM_CARDINAL, 32, longs({1, 1, 20}))));
    // As a signed number this would be -1; the reader refuses it instead of shrinking the frame.
    EXPECT_FALSE(readFrameExtents(value(XCB_ATOM_CARDINAL, 32, longs({1, 1, 0xFFFFFFFF, 5}))));

    // Twelve items: the four widths left, right, top, bottom, then a start and an end for each
    // edge in the same order. So 60 is the bottom width and the last item, 1919, is where the
    // bottom strut ends.
    const auto plank = longs({0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1919});
    const Strut partial = *readStrutPartial(value(XCB_ATOM_CARDINAL, 32, plank));
    EXPECT_EQ(partial.bottom, 60u);
    EXPECT_EQ(partial.bottomEndX, 1919u);
    EXPECT_FALSE(readStrutPartial(value(XCB_ATOM_CARDINAL, 32, longs({0, 0, 0, 60}))));
    // Has all twelve items, so only the size can be the reason to refuse: X window sizes are
    // 16-bit, and 70000 is beyond them.
    EXPECT_FALSE(readStrutPartial(value(XCB_ATOM_CARDINAL, 32, longs({0, 0, 0, 70000, 0, 0, 0, 0, 0, 0, 0, 1}))));

    // The older form has just the four widths, so the reader must supply the start and end itself.
    const Strut legacy = *readStrut(value(XCB_ATOM_CARDINAL, 32, longs({0, 0, 28, 0})));
    EXPECT_EQ(legacy.top, 28u);
    EXPECT_EQ(legacy.topStartX, 0u);
    EXPECT_GE(legacy.topEndX, 1919u); // the whole edge
}

TEST(X11Properties, WmStateIsItsOwnType)
{
    // The property's type is the WM_STATE atom itself and not CARDINAL. Its first item is the
    // state, the only one returned.
    EXPECT_EQ(readWmState(value(wmStateAtom, 32, longs({iconicState, 0})), wmStateAtom), iconicState);
    EXPECT_FALSE(readWmState(value(XCB_ATOM_CARDINAL, 32, longs({iconicState, 0})), wmStateAtom));
}

} // namespace
} // namespace nivola::platform::x11
