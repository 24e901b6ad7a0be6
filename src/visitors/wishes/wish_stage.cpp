/*
 * Keeps a wish's pictures in layers of one window that follows them. The constructor draws the
 * pictures once, and `show` then moves, turns, scales and fades the layers: it measures what is
 * visible, keeps or replaces the window's frame, places the layers relative to the frame's corner,
 * and commits the tree and moves the window. The frame is remembered between calls but counts only
 * while the window is visible.
 */
#include "visitors/wishes/wish_stage.h"

#include "core/language_choice.h"
#include "kit/figure/layer.h"
#include "texts/strings.h"
#include "visitors/layer.h"
#include "visitors/wishes/wish_figure.h"

#include <cmath>

namespace nivola::visitors {

namespace {

constexpr double slack = 24; // points around what shows

QTransform turned(const WishTrip::Item& item)
{
    QTransform turn;
    turn.rotateRadians(item.rotation);
    // In Qt's product the left factor acts first, so the item is scaled along its own axes and
    // then turned. The other way round, the folding note's unequal scales would skew it.
    return QTransform::fromScale(item.scale.width(), item.scale.height()) * turn;
}

// What `layer` covers when it shows `item` (global points, y up).
QRectF covered(const Layer& layer, const WishTrip::Item& item)
{
    const QRectF bounds = layer.bounds();
    const QPointF anchor(layer.anchorPoint().x() * bounds.width(), layer.anchorPoint().y() * bounds.height());
    // Repeats what `place` makes the layer do: the anchor goes to the origin, the transform acts
    // about it, and the result moves to the item's position.
    return turned(item).mapRect(bounds.translated(-anchor)).translated(item.position);
}

void place(Layer& layer, const WishTrip::Item& item, QPointF origin)
{
    // A spark's layer may have been hidden in a frame with fewer sparks.
    layer.setHidden(false);
    layer.setPosition(item.position - origin);
    layer.setTransform(turned(item));
    layer.setOpacity(std::max(0.0, item.opacity));
}

} // namespace

WishStage::WishStage(const QString& words, const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_panel(m_tree, services, space, FigurePlace::ground, false)
{
    namespace figure = wish_figure;
    auto note = std::make_unique<Layer>();
    note->setBounds({0, 0, figure::noteWidth, figure::noteHeight(words)});
    note->setContents(figure::note(words));
    note->setOpacity(0);
    // The tree owns the layer; the pointer is for moving it later.
    m_note = &m_tree.root().addSublayer(std::move(note));

    const QString tag = strings(currentLanguage()).gift.wishTag;
    const double width = figure::presentWidth(tag);
    auto present = std::make_unique<Layer>();
    present->setBounds({0, 0, width, figure::presentHeight});
    // The present is placed and scaled about a point 34 points from its left edge and 2 up,
    // whatever the tag's width. Anchors are fractions, so a width of 123 gives about 0.276.
    present->setAnchorPoint({34 / width, 2 / figure::presentHeight});
    present->setContents(figure::present(tag));
    present->setOpacity(0);
    m_present = &m_tree.root().addSublayer(std::move(present));

    for (Layer*& spark : m_sparks) {
        auto layer = std::make_unique<Layer>();
        layer->setBounds({0, 0, figure::sparkSize, figure::sparkSize});
        layer->setContents(figure::spark());
        layer->setHidden(true);
        spark = &m_tree.root().addSublayer(std::move(layer));
    }
}

void WishStage::show(const WishTrip::Scene& scene)
{
    // The window covers what shows, whole points around it.
    QRectF box;
    if (scene.note.opacity > 0)
        box |= covered(*m_note, scene.note);
    if (scene.present.opacity > 0)
        box |= covered(*m_present, scene.present);
    for (std::size_t i = 0; i < scene.sparks.size() && i < m_sparks.size(); ++i) {
        if (scene.sparks[i].opacity > 0)
            box |= covered(*m_sparks[i], scene.sparks[i]);
    }
    if (box.isEmpty()) {
        hide();
        return;
    }
    // The window stays while what shows fits in it, and moves and resizes in steps a little
    // larger than that, so that a window resized every frame does not cost a whole repaint and a
    // new backing picture every frame.
    const bool fits = m_visible && m_frame.contains(box);
    // A box of 100 by 50 with its slack is 148 by 98, so a window of more than 58016 square points
    // is cut down.
    const bool roomy = m_frame.width() * m_frame.height() > 4 * (box.width() + 2 * slack) * (box.height() + 2 * slack);
    if (!fits || roomy) {
        // Edges are rounded outwards: a box from 10.3 to 110.3 gives a window from -14 to 135.
        const QPointF corner(std::floor(box.left() - slack), std::floor(box.top() - slack));
        m_frame = QRectF(
            corner, QSizeF(std::ceil(box.right() + slack) - corner.x(), std::ceil(box.bottom() + slack) - corner.y()));
    }
    const QPointF origin = m_frame.topLeft();
    m_tree.root().setBounds({{0, 0}, m_frame.size()});
    place(*m_note, scene.note, origin);
    place(*m_present, scene.present, origin);
    // Runs over the layers rather than the scene's sparks, so that those left over from a fuller
    // frame are hidden.
    for (std::size_t i = 0; i < m_sparks.size(); ++i) {
        if (i < scene.sparks.size())
            place(*m_sparks[i], scene.sparks[i], origin);
        else
            m_sparks[i]->setHidden(true);
    }
    // The layers now stand relative to the new corner, so the commit and the move belong together;
    // one without the other would shift the pictures on the screen.
    m_panel.commit();
    m_panel.moveTo(origin);
    if (!m_visible) {
        m_visible = true;
        m_panel.show();
        m_panel.raise();
    }
}

void WishStage::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    m_panel.window().hide();
}

} // namespace nivola::visitors
