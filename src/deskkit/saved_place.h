#pragma once

#include "core/json_fields.h"
#include "deskkit/layer.h"

#include <QString>
#include <cstdint>
#include <variant>

namespace nivola::deskkit {

// The ledge a figure on the desk stood on, as it is saved so the figure stands there again after a
// relaunch. As JSON, an object with exactly one member named after the case: {"ground":{}},
// {"dock":{}}, {"window":{"id":…,"owner":…,"middle":…,"top":…}}.
struct SavedPlace {
    struct Ground {
        bool operator==(const Ground&) const = default;
    };
    struct Dock {
        bool operator==(const Dock&) const = default;
    };
    // The top edge of another application's window.
    struct Window {
        std::uint32_t id = 0; // the window's number
        QString owner; // the name of the application that owned it
        double middle = 0; // the x of the window ledge's middle when saved
        double top = 0; // the y of the window ledge's top when saved
        bool operator==(const Window&) const = default;
    };

    std::variant<Ground, Dock, Window> value;
    bool operator==(const SavedPlace&) const = default;
};

// Writing throws nlohmann::json::exception for a number that is not finite; reading throws it for
// a place without exactly one case or a window with a missing or ill-typed member.
void to_json(Json& json, const SavedPlace& place);
void from_json(const ParsedJson& json, SavedPlace& place);

} // namespace nivola::deskkit
