/*
 * Turns the path the build passes in as a macro into a QString.
 */
#include "build_paths.h"

namespace nivola::platform {

QString terminationChildProgram()
{
    return QStringLiteral(NIVOLA_TERMINATION_CHILD);
}

} // namespace nivola::platform
