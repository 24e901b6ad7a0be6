/*
 * Hands objects to deleteLater() and keeps a QPointer to each, which turns null once the event
 * loop has deleted it, so the destructor deletes none twice.
 */
#include "kit/later_deletions.h"

#include "kit/layer.h"

#include <algorithm>

namespace nivola::kit {

LaterDeletions::~LaterDeletions()
{
    // Its pending deletion goes with it.
    for (const QPointer<QObject>& object : m_waiting)
        delete object.data();
}

void LaterDeletions::add(std::unique_ptr<QObject> object)
{
    // Forgets objects already deleted, so the list does not keep growing.
    std::erase_if(m_waiting, [](const QPointer<QObject>& waiting) { return waiting.isNull(); });
    QObject* later = object.release();
    m_waiting.emplace_back(later);
    later->deleteLater();
}

} // namespace nivola::kit
