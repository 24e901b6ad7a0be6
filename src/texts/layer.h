#pragma once

// The texts layer reads the names of the layers it links as its own.
namespace nivola::platform {
}
namespace nivola::texts {
using namespace nivola::platform;
} // namespace nivola::texts
