#pragma once

namespace nivola {

// This version's news over the first screen. Its own code fills the delegate's connection
// point; until then nothing is shown. GUI thread only.
class ChristmasNews {
public:
    virtual ~ChristmasNews() = default;

    // Shows the news, or waits its turn in the attention queue; nothing while they are shown.
    virtual void show() = 0;
    // The news are on screen.
    virtual bool isShown() const = 0;
};

} // namespace nivola
