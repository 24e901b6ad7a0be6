#pragma once

#include "app/layer.h"

#include <QString>
#include <QStringList>

// Where this build keeps what the tests start and install. Only build_paths.cpp knows, so every
// test file compiles the same in a checkout in another folder.
namespace nivola::app {

// The program the build made.
QString builtProgram();
// The cmake that configured the build, its build folder and its source folder.
QString cmakeProgram();
QString buildFolder();
QString sourceFolder();
// The pixel sizes of the program's PNG icons.
QStringList iconSizes();

} // namespace nivola::app
