#pragma once

// The platform layer links no other layer: this only declares its namespace.
namespace nivola::platform {
}
