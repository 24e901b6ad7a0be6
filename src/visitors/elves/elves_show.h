#pragma once

#include "deskkit/desk_boards.h"
#include "kit/figure/figure_window.h"
#include "visitors/elves/elves.h"
#include "visitors/elves/elves_panel.h"
#include "visitors/layer.h"
#include "visitors/yeti/yeti_panel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace nivola::core {
class AppSettings;
} // namespace nivola::core

namespace nivola::desk {
class SnowballPanel;
} // namespace nivola::desk

namespace nivola::visitors {

// What the user sees of an elves scene, drawn from its records every frame: the elves on their
// panel over the screen's bottom strip, the three balls and the thrown one each in a ball's
// panel, and the scene's yeti on a yeti panel of the elves' own. Nothing here takes the pointer.
// The panels are made on first use and kept; the balls' for a scene, the shot's for its flight.
// GUI thread.
class ElvesShow final : public Elves::Show {
public:
    // The services, `space` and `settings` (when given) outlive the show.
    ElvesShow(
        const FigureWindow::Services& services, const CoordinateSpace& space, const AppSettings* settings = nullptr);
    ~ElvesShow() override;
    ElvesShow(const ElvesShow&) = delete;
    ElvesShow& operator=(const ElvesShow&) = delete;

    void open(const Elves::Scene& scene, const VisitScreen& screen) override;
    void render(const Elves::Scene& scene, const VisitScreen& screen, double now) override;
    void close() override;

    // The elves as drawn, in panel points from the screen's origin.
    static std::vector<ElvesPanel::Figure> figures(const Elves::Scene& scene);
    // How the scene's yeti shows at `now`.
    static YetiPanel::Frame yetiFrame(const Elves::Scene& scene, bool shown, double now);
    // The strip the elves' panel covers: above a dock, with the dock's height.
    static QRectF strip(const VisitScreen& screen);

    // Made on first use.
    ElvesPanel& panel();
    YetiPanel& yetiPanel();
    bool yetiShown() const { return m_yeti && m_yeti->visible(); }
    // The balls' panels of the running scene, until the snowman is handed over or smashed.
    const SnowballPanel* ballPanel(std::size_t i) const { return m_balls[i].get(); }
    const SnowballPanel* shotPanel() const { return m_shot.get(); }

private:
    void layOutBalls(const Elves::Scene& scene, bool shown);
    void layOutShot(const Elves::Scene& scene, bool shown);
    void layOutYeti(const Elves::Scene& scene, bool shown, double now);

    FigureWindow::Services m_services;
    const CoordinateSpace& m_space;
    const AppSettings* m_settings;
    std::unique_ptr<ElvesPanel> m_panel;
    std::unique_ptr<YetiPanel> m_yeti;
    DeskBoards m_ballBoards; // outlives the balls
    std::array<std::unique_ptr<SnowballPanel>, 3> m_balls;
    std::unique_ptr<SnowballPanel> m_shot;
    std::uint64_t m_shotSeed = 0;
};

} // namespace nivola::visitors
