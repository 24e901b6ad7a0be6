#pragma once

#include "trees/layer.h"

namespace nivola::trees {

// The friendly snowman who walks in to explain the limit of three trees: a panel on the desk,
// counted calls in the tests. GUI thread only.
class TreeLimitSnowman {
public:
    virtual ~TreeLimitSnowman() = default;

    virtual void show() = 0;
};

} // namespace nivola::trees
