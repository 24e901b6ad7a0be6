#include "core/kept_uuid.h"

#include "core/layer.h"
#include "platform/defaults.h"

#include <QUuid>
#include <mutex>

namespace nivola::core {

QString keptUUID(Defaults& defaults, QAnyStringView key)
{
    // Two first calls at once must not make two identifiers.
    static std::mutex making;
    std::scoped_lock lock(making);
    if (const auto stored = defaults.text(key))
        return *stored;
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setText(key, id);
    return id;
}

} // namespace nivola::core
