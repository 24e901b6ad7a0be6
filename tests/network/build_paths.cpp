/*
 * Returns the text of NIVOLA_CRASH_CHILD, fixed at compile time.
 */
#include "build_paths.h"

namespace nivola::test {

QString crashChildProgram()
{
    return QStringLiteral(NIVOLA_CRASH_CHILD);
}

} // namespace nivola::test
