#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What the program's shell calls on the friends service, the outbox and the question snowman.
// Their own code fills the delegate's connection points; until then the steps that use them
// are skipped. GUI thread only.

namespace nivola {

// A place a train or a match can go: a friend, one of a friend's computers, or one of the
// user's own other computers.
struct Friend {
    QString id;
    QString name;
    bool online = false;
};

// A friend request waiting for the user's answer.
struct FriendRequest {
    int id = 0;
    QString from; // the sender's name
};

// The friends service.
class Friends : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The incoming requests, as last published.
    virtual std::vector<FriendRequest> requests() const = 0;
    // Where a train can go, each friend's computers one by one, then the user's own; never fails.
    virtual std::vector<Friend> destinations() const = 0;
    // The user's friend name; none while there is none.
    virtual std::optional<QString> name() const = 0;
    // Takes `name` as the friend name here, without asking the server.
    virtual void adoptName(const QString& name) = 0;
    // Answers request `id`; throws the server call's error.
    virtual QCoro::Task<> answer(int id, bool accept) = 0;

Q_SIGNALS:
    // The incoming requests were published anew.
    void requestsChanged();
};

// The bridge between the friends tab and the desk snow world: made with the delegate, given its
// hooks into the snow world when the snow world serves it.
class Outbox {
public:
    virtual ~Outbox() = default;
};

// The snowman that brings a friend request to the desktop.
class FriendRequestSnowman {
public:
    virtual ~FriendRequestSnowman() = default;

    // Shows request `id` from `from`, or waits its turn in the attention queue; nothing while
    // another request is up. `answer` receives the user's choice.
    virtual void showRequest(int id, const QString& from, std::function<void(bool accept)> answer) = 0;
    // A question is on screen.
    virtual bool isShown() const = 0;
};

} // namespace nivola
