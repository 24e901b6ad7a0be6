#pragma once

#include "app/layer.h"

namespace nivola::app {

// The snowman who brings this release's news, as the launch calls it. GUI thread only.
class NewsPort {
public:
    virtual ~NewsPort() = default;

    // Brings the snowman to the main screen's bottom-right corner, once the game gives the
    // attention back; nothing while it is there.
    virtual void show() = 0;
};

} // namespace nivola::app
