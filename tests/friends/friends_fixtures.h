#pragma once

#include "friends/layer.h"
#include "friends/records.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the friends tests share.
namespace nivola::friends {

// A friend who is online, with one single destination.
inline const Friend ana{QStringLiteral("f1"), QStringLiteral("Ana"), true, std::nullopt};

// The friends server's overview for someone with no friends and no requests.
inline const QByteArray emptyOverview = R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[]})";

} // namespace nivola::friends
