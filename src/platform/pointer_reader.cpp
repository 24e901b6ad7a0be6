/*
 * Opens the X11 reader or a null one whose readings are both empty, so a caller treats a missing X
 * connection just like a reading that failed.
 */
#include "platform/pointer_reader.h"

#include "platform/layer.h"
#include "platform/x11/x11_pointer_reader.h"
#include "platform/x11_or_null.h"

namespace nivola::platform {

namespace {

class NullPointerReader final : public PointerReader {
public:
    std::optional<PointerReading> pointer() override { return std::nullopt; }
    std::optional<QRect> windowFrame(std::uint32_t) override { return std::nullopt; }
};

} // namespace

std::unique_ptr<PointerReader> PointerReader::open()
{
    return x11OrNull<PointerReader>(&x11::X11PointerReader::open, [] { return std::make_unique<NullPointerReader>(); });
}

} // namespace nivola::platform
