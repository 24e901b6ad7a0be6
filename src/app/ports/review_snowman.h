#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace nivola {

class ServerAPI;

// The snowman that walks in to ask for a review. Its own code fills the delegate's connection
// point; until then nobody asks. GUI thread only.
class ReviewSnowman {
public:
    virtual ~ReviewSnowman() = default;

    // The web API client the review is sent through.
    virtual void setAPI(ServerAPI& api) = 0;
    // How the snowman addresses the user: the friend name, none without one.
    virtual void setUserName(std::function<std::optional<QString>()> userName) = 0;
    // Keeps the first launch, and the first launch of this version.
    virtual void noteLaunch() = 0;
    // Brings the snowman in `delay` seconds later when the review is due (`strict`: a week after
    // the first launch rather than three days); nothing while a request is scheduled.
    virtual void ask(const QString& reason, bool strict, double delay) = 0;
};

} // namespace nivola
