#pragma once

#include "app/layer.h"

#include <QString>

namespace nivola::app {

// The snowman that walks in to ask for a review, as the launch and its timer call it. GUI
// thread only.
class ReviewPort {
public:
    virtual ~ReviewPort() = default;

    // Keeps the first launch, and the first launch of this version.
    virtual void noteLaunch() = 0;
    // Brings the snowman in `delay` seconds later when the review is due (`strict`: a week after
    // the first launch rather than three days); nothing while a request is scheduled.
    virtual void ask(const QString& reason, bool strict, double delay) = 0;
};

} // namespace nivola::app
