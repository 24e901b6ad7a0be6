#pragma once

#include "platform/layer.h"
#include "platform/program_location.h"

#include <QString>
#include <optional>

namespace nivola::platform {

// Whether the program starts with the user's session.
enum class LoginItemStatus { notRegistered, enabled };

// The system's list of programs started at login, as far as this program's own entry goes.
// GUI thread only.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // Read back from the system each time.
    virtual LoginItemStatus status() const = 0;
    // The program the entry starts, and where it lives.
    virtual ProgramLocation program() const = 0;
    // Adds the program's entry; what went wrong, in words, when it could not. Only an installed
    // program registers itself.
    virtual std::optional<QString> registerItem() = 0;
    // Removes the program's entry; what went wrong when it could not.
    virtual std::optional<QString> unregisterItem() = 0;
};

} // namespace nivola::platform
