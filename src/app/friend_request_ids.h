#pragma once

#include "app/layer.h"
#include "windows/pending_friend_requests.h"

namespace nivola::friends {
class Friends;
} // namespace nivola::friends

namespace nivola::app {

// The friends service's requests as the main window's friends badge counts them.
class FriendRequestIds final : public PendingFriendRequests {
    Q_OBJECT
public:
    // `friends` outlives the list.
    explicit FriendRequestIds(const Friends& friends, QObject* parent = nullptr);

    QStringList ids() const override;

private:
    const Friends& m_friends;
};

} // namespace nivola::app
