/*
 * Shows a piece of Santa's team in a window by moving layers rather than redrawing pictures. The
 * constructor builds the layer tree once from pictures all panels share, and keeps plain pointers
 * to the layers that move. After that `show` turns, scales and places those layers from the pose
 * for each frame, commits them, and moves the window over the piece. A pose may span several
 * panels, each with its own frame and team position.
 */
#include "visitors/santa/santa_panel.h"

#include "kit/figure/layer.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_figure.h"

#include <cmath>

namespace nivola::visitors {

namespace {

// The team's pictures, drawn once for every panel.
constexpr double santaPictureScale = 2;
// A tilt that moves the team's ends by less than a tenth of a pixel leaves it level: a lift dying
// away would otherwise turn it a little, and repaint all of it, every frame.
constexpr double levelTilt = 0.0005;

// Santa's arm is a picture of its own, so that it can turn at the shoulder while the sleigh's
// picture stays as it is.
struct TeamPictures {
    QImage sleigh = santa_figure::sleigh(true, santaPictureScale);
    QImage arm = santa_figure::arm(santaPictureScale);
    QImage deer = santa_figure::deer(false, santaPictureScale);
    QImage leader = santa_figure::deer(true, santaPictureScale);
};

const TeamPictures& teamPictures()
{
    static const TeamPictures shared;
    return shared;
}

} // namespace

// Nests the layers so that each motion carries what hangs on it: the team moves the arm and the
// reindeer, and a reindeer's bob takes its legs and body along.
SantaPanel::SantaPanel(const FigureWindow::Services& services, const CoordinateSpace& space, bool thingsBehindWindows)
    : m_panel(m_tree, services, space, FigurePlace::ground, thingsBehindWindows)
{
    namespace figure = santa_figure;
    const TeamPictures& look = teamPictures();
    m_tree.root().setBounds({0, 0, figure::teamWidth, Santa::panelHeight});
    auto team = std::make_unique<Layer>();
    team->setBounds({0, 0, figure::teamWidth, figure::teamHeight});
    team->setContents(look.sleigh);
    m_team = &m_tree.root().addSublayer(std::move(team));

    auto arm = std::make_unique<Layer>();
    arm->setBounds({0, 0, figure::armWidth, figure::armHeight});
    // The arm turns about the middle of its bottom edge, as y points up; that point sits on the
    // shoulder.
    arm->setAnchorPoint({0.5, 0});
    arm->setPosition(figure::shoulder);
    arm->setContents(look.arm);
    m_arm = &m_team->addSublayer(std::move(arm));

    for (std::size_t k = 0; k < m_deer.size(); ++k) {
        const double x = figure::deerOffsets[k];
        auto deer = std::make_unique<Layer>();
        deer->setFrame({x, figure::deerY, figure::deerWidth, figure::deerHeight});
        for (std::size_t j = 0; j < figure::legOffsets.size(); ++j) {
            auto leg = std::make_unique<Layer>();
            leg->setBounds({0, 0, figure::legWidth, figure::legLength});
            // A leg hangs from the middle of its top edge, the hip, so its foot at rest is at 22 −
            // 20 = 2.
            leg->setAnchorPoint({0.5, 1});
            leg->setPosition({figure::legOffsets[j], figure::hipY});
            leg->setCornerRadius(2);
            leg->setBackgroundColor(figure::legColour(int(j)));
            auto hoof = std::make_unique<Layer>();
            hoof->setFrame({0, 0, figure::legWidth, figure::hoofHeight});
            hoof->setCornerRadius(1.5);
            hoof->setBackgroundColor(figure::hoofColour());
            leg->addSublayer(std::move(hoof));
            // This numbering, four legs in a row to a reindeer, is the one `legAngle` takes apart
            // again with `n / 4` and `n % 4`.
            m_legs[4 * k + j] = &deer->addSublayer(std::move(leg));
        }
        // Added after the legs, so that the body lies over their tops.
        auto body = std::make_unique<Layer>();
        body->setFrame({0, 0, figure::deerWidth, figure::deerHeight});
        body->setContents(x == figure::leaderX ? look.leader : look.deer);
        deer->addSublayer(std::move(body));
        m_deer[k] = &m_team->addSublayer(std::move(deer));
    }
}

void SantaPanel::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    m_panel.window().hide();
}

void SantaPanel::show(const std::optional<Santa::Piece>& piece, const Santa::Pose& pose)
{
    if (!piece) {
        hide();
        return;
    }
    namespace figure = santa_figure;
    // The root takes the size of the piece's frame, which differs from screen to screen, in place
    // of the size set by the constructor.
    m_tree.root().setBounds({0, 0, piece->frame.width(), piece->frame.height()});
    m_team->setPosition(piece->teamPosition);
    QTransform turn;
    if (std::abs(pose.tilt) >= levelTilt)
        turn.rotateRadians(pose.tilt);
    // The left factor applies first: the team is mirrored and scaled, then tilted. Mirroring after
    // the tilt would reverse its direction when `way` is −1.
    m_team->setTransform(QTransform::fromScale(pose.way * pose.scale, pose.scale) * turn);
    for (std::size_t n = 0; n < m_legs.size(); ++n) {
        QTransform leg;
        leg.rotateRadians(figure::legAngle(int(n), pose.time));
        m_legs[n]->setTransform(leg);
    }
    // Only the height changes. The position is the layer's centre, hence the half height: a bob of
    // 2 gives 2 + 33 = 35.
    for (std::size_t k = 0; k < m_deer.size(); ++k)
        m_deer[k]->setPosition(
            {m_deer[k]->position().x(), figure::deerBob(int(k), pose.time) + figure::deerHeight / 2});
    QTransform arm;
    arm.rotateRadians(pose.armAngle);
    m_arm->setTransform(arm);
    // A piece that is not shown turns transparent but keeps its window, so `visible` stays true.
    // `m_alpha` starts at −1, which no real opacity equals, so the first frame sets it.
    const double alpha = piece->shown ? pose.alpha : 0;
    if (alpha != m_alpha) {
        m_alpha = alpha;
        m_tree.root().setOpacity(alpha);
    }
    m_panel.commit();
    m_panel.moveTo(piece->frame.topLeft());
    // Raised only when it comes out of hiding, not on every frame.
    if (!m_visible) {
        m_visible = true;
        m_panel.show();
        m_panel.raise();
    }
}

} // namespace nivola::visitors
