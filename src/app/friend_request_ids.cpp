/*
 * Gives the friend requests' ids as text, read afresh from the friends service at each call.
 */
#include "app/friend_request_ids.h"

#include "app/layer.h"
#include "friends/friends.h"

namespace nivola::app {

FriendRequestIds::FriendRequestIds(const Friends& friends, QObject* parent)
    : PendingFriendRequests(parent)
    , m_friends(friends)
{
    // Passed on at each listing, even when the ids are the same.
    connect(&m_friends, &Friends::requestsListed, this, &PendingFriendRequests::changed);
}

QStringList FriendRequestIds::ids() const
{
    QStringList ids;
    for (const FriendRequest& request : m_friends.requests())
        ids.append(QString::number(request.id));
    return ids;
}

} // namespace nivola::app
