#pragma once

#include "support/layer.h"

#include <QString>

// Where this build keeps what the tests read or start. Only build_paths.cpp knows, so every test
// file compiles the same in a checkout in another folder.
namespace nivola::test {

// The program of crash_child.cpp.
QString crashChildProgram();

} // namespace nivola::test
