#pragma once

#include "platform/layer.h"

#include <QString>

// Where this build keeps what the tests read or start. Only build_paths.cpp knows, so every test
// file compiles the same in a checkout in another folder.
namespace nivola::platform {

// The program of termination_child.cpp.
QString terminationChildProgram();

} // namespace nivola::platform
