/*
 * Returns the paths and icon sizes that preprocessor macros hold as string literals.
 */
#include "build_paths.h"

namespace nivola::app {

QString builtProgram()
{
    return QStringLiteral(NIVOLA_BINARY);
}

QString cmakeProgram()
{
    return QStringLiteral(CMAKE_COMMAND);
}

QString buildFolder()
{
    return QStringLiteral(NIVOLA_BUILD);
}

QString sourceFolder()
{
    return QStringLiteral(NIVOLA_SOURCE);
}

QStringList iconSizes()
{
    // Split at single spaces: "16 32" gives two entries.
    return QStringLiteral(NIVOLA_ICON_SIZES).split(u' ');
}

} // namespace nivola::app
