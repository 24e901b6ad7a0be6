#include "wallpapers/paper.h"

#include "wallpapers/layer.h"

#include <QStandardPaths>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

const QString& folder()
{
    static const QString path
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nivola/Wallpapers"_s;
    return path;
}

} // namespace nivola::wallpapers
