#pragma once

namespace nivola {

// The friendly snowman who walks in to explain the limit of three trees; its own code fills it.
// GUI thread only.
class TreeLimitSnowman {
public:
    virtual ~TreeLimitSnowman() = default;

    virtual void show() = 0;
};

} // namespace nivola
