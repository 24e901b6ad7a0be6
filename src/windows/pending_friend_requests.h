#pragma once

#include "windows/layer.h"

#include <QObject>
#include <QStringList>

namespace nivola::windows {

// The friend requests waiting for the user's answer, which the friends tab's badge counts; the
// program's shell fills it from the friends service. GUI thread.
class PendingFriendRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Their ids.
    virtual QStringList ids() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace nivola::windows
