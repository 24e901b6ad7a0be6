#pragma once

#include "app/ports/desk_world.h"
#include "desk/desk_visitors.h"
#include "desk/snowballs.h"
#include "deskkit/card_place.h"
#include "platform/coordinate_space.h"
#include "trees/christmas_trees.h"
#include "trees/tree_limit_snowman_show.h"

namespace nivola {

class SnowballFeed;

// What lives on the desktop besides the snowballs while it snows: the Christmas trees, stepped,
// started, stopped and handed their surfaces by the snow world. The visitors (the plough, Santa,
// the yeti, the train) and what they bring come with their own part: until then they never come.
// GUI thread only.
class DeskLife final : public DeskVisitors, public TreeGrowing {
public:
    // The services are the snow world's, and outlive this; `feed` is the snow world's, `cards`
    // the trees' dress-up card.
    DeskLife(const Snowballs::Services& services, SnowballFeed& feed, TreeCards& cards);
    ~DeskLife() override;

    ChristmasTrees& christmasTrees() { return m_trees; }
    TreeLimitSnowmanShow& limitSnowman() { return m_limitSnowman; }
    // The screens as the last reading found them, the main screen first.
    std::vector<CardScreen> cardScreens() const;

    // DeskVisitors.
    void stop() override { m_trees.stop(); }
    void start(double now) override { m_trees.start(now); }
    void setRunning(bool /*run*/, double /*now*/) override { }
    void readScreens(const VisitScreens& screens, const Ledges& shelves) override;
    // The visitors that keep clear of the fighters come with their own part.
    void step(double now, double dt, bool focusHeld, const std::vector<Obstacle>& /*fighters*/) override
    {
        m_trees.step(now, dt, focusHeld);
    }
    bool elvesShow() const override { return false; }
    std::optional<SnowWorld::PloughRun> ploughRun() const override { return std::nullopt; }
    bool hit(const Ball& /*ball*/) override { return false; }
    void sendPlough(bool /*onDock*/) override { }
    void sendSanta(bool /*onDock*/) override { }
    void sendYeti(bool /*snowmanStands*/) override { }
    Summons summonTrain(double /*now*/) override { return Summons::noSnow; }

    // TreeGrowing.
    bool running() const override { return m_trees.running(); }
    bool hasShelves() const override { return !m_trees.shelves().empty(); }
    void grow() override { m_trees.grow(); }

private:
    std::vector<ChristmasTrees::Screen> screens() const;

    std::function<CoordinateSpace()> m_coordinates;
    CoordinateSpace m_space; // as the last reading of the screens found them
    FigureWindow::Services m_figures;
    TreeLimitSnowmanShow m_limitSnowman;
    ChristmasTrees m_trees;
};

} // namespace nivola
