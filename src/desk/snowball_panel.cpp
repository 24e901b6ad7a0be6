#include "desk/snowball_panel.h"

#include "core/settings_mirrors.h"
#include "desk/layer.h"
#include "kit/figure/layer.h"
#include "snowman/snowball_images.h"

#include <cmath>

namespace nivola::desk {

namespace {

// A change of radius the pictures stretch over without being painted again.
constexpr double radiusSlack = 0.5;

bool movedApart(const QRectF& from, const QRectF& to)
{
    return from.isEmpty() || std::abs(from.x() - to.x()) > SnowballPanel::frameSlack
        || std::abs(from.y() - to.y()) > SnowballPanel::frameSlack
        || std::abs(from.width() - to.width()) > SnowballPanel::frameSlack;
}

} // namespace

bool PaintedFor::serves(double otherRadius, const SnowballDecor& otherDecor, double otherScale) const
{
    return std::abs(radius - otherRadius) < radiusSlack && decor == otherDecor && scale == otherScale;
}

SnowballPanel::SnowballPanel(std::uint64_t seed, DeskBoards& boards)
    : m_seed(seed)
    , m_figure(m_tree, boards, FigurePlace::ground, currentThingsBehindWindows)
{
    Layer& root = m_tree.root();
    m_back = &root.addSublayer(std::make_unique<Layer>());
    m_body = &root.addSublayer(std::make_unique<Layer>());
    m_specks = &m_body->addSublayer(std::make_unique<Layer>());
    m_front = &root.addSublayer(std::make_unique<Layer>());
    m_figure.watchPresses(grabbed, released);
}

SnowballPanel::~SnowballPanel() = default;

bool SnowballPanel::raisedFor(const Ball& ball, const PanelLayOut& context, bool raisedNow)
{
    if (!context.thingsBehindWindows || ball.gone)
        return false;
    if (ball.support && !context.dragged)
        return context.baseLedge && context.baseLedge->onWindow;
    return raisedNow; // in the air or in the hand: where it was when it left its ledge
}

QRectF SnowballPanel::frameFor(const Ball& ball)
{
    const double side = 2 * (ball.radius + snowballMargin(ball.decor.kind, ball.radius));
    return {ball.center.x - side / 2, ball.center.y - side / 2, side, side};
}

void SnowballPanel::layOut(const Ball& ball, const PanelLayOut& context)
{
    const bool raised = raisedFor(ball, context, m_raised);
    const bool raisedChanged = raised != m_raised;
    m_raised = raised;
    updateLevel(context.thingsBehindWindows);
    if (raisedChanged)
        raise();

    if (place(ball)) {
        const QPointF middle(m_tree.size().width() / 2, m_tree.size().height() / 2);
        m_figure.moveTo(m_frame.center() - middle);
    }
    if (m_hidden != ball.hidden) {
        m_hidden = ball.hidden;
        m_figure.fadeTo(ball.hidden ? 0 : 1, 0);
    }
    m_figure.cutOut(ball.covers);
    takePointer(ball);
    // On its screen's board before painting, so that the pictures have that screen's scale.
    m_figure.show();
    paint(ball);
}

void SnowballPanel::layOut(Vec2d center, double radius, const SnowballDecor& decor, double angle, bool shown)
{
    Ball ball;
    ball.center = center;
    ball.radius = radius;
    ball.decor = decor;
    ball.angle = angle;
    ball.hidden = !shown;
    PanelLayOut context;
    context.thingsBehindWindows = currentThingsBehindWindows;
    layOut(ball, context);
}

void SnowballPanel::raise()
{
    m_figure.raise();
}

void SnowballPanel::setGrabbing(bool grabbing)
{
    m_figure.setGrabbing(grabbing);
}

void SnowballPanel::applyLevel(bool thingsBehindWindows)
{
    updateLevel(thingsBehindWindows);
}

void SnowballPanel::fadeTo(double opacity, double seconds)
{
    m_figure.fadeTo(opacity, seconds);
}

void SnowballPanel::updateLevel(bool thingsBehindWindows)
{
    m_figure.setPlace(m_raised ? FigurePlace::windowTop : FigurePlace::ground, thingsBehindWindows);
}

bool SnowballPanel::place(const Ball& ball)
{
    const QRectF frame = frameFor(ball);
    const bool moved = movedApart(m_frame, frame);
    if (moved)
        m_frame = frame;

    // The window is the smallest square of whole points that holds the frame, centred on it, so
    // the ball stands in its middle.
    const double side = std::ceil(m_frame.width());
    m_tree.root().setBounds(QRectF(0, 0, side, side));
    const QPointF middle(side / 2, side / 2);
    const double r = ball.radius;
    const double decorSide = frame.width();
    const QRectF decorFrame(middle - QPointF(decorSide, decorSide) / 2, QSizeF(decorSide, decorSide));
    m_back->setFrame(decorFrame);
    m_front->setFrame(decorFrame);
    m_body->setFrame(QRectF(middle - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    m_specks->setBounds(QRectF(0, 0, 2 * r, 2 * r));
    m_specks->setPosition(QPointF(r, r));
    m_specks->setTransform(QTransform().rotateRadians(ball.angle));
    return moved;
}

void SnowballPanel::takePointer(const Ball& ball)
{
    // Set whether or not the pointer is there yet: a press that comes with the pointer's first
    // move onto the ball would reach the desktop before a later frame could set it.
    QPainterPath shape;
    if (!ball.hidden) {
        const double reach = ball.radius + pointerReach;
        shape.addEllipse(QPointF(m_tree.size().width() / 2, m_tree.size().height() / 2), reach, reach);
    }
    m_figure.setInputShape(shape);
}

void SnowballPanel::paint(const Ball& ball)
{
    const double scale = m_figure.devicePixelRatio();
    if (m_painted && m_painted->serves(ball.radius, ball.decor, scale))
        return;
    m_painted = PaintedFor{ball.radius, ball.decor, scale};
    const SnowballImages images = SnowballImages::paint(ball.decor, ball.radius, scale, m_seed);
    m_back->setContents(images.back);
    m_body->setContents(images.body);
    m_specks->setContents(images.specks);
    m_front->setContents(images.front);
}

} // namespace nivola::desk
