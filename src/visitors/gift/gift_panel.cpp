/*
 * Shows a gift as two layers in one desk window, a glow that keeps still and a box that turns
 * above it. Each show() takes a frame from the model, updates both layers, commits them and moves
 * the window. Opacity and input shape change together, and only when `shown` changes.
 */
#include "visitors/gift/gift_panel.h"

#include "core/settings_mirrors.h"
#include "kit/figure/layer.h"
#include "visitors/gift/gift_figure.h"
#include "visitors/layer.h"

#include <QPainterPath>

namespace nivola::visitors {

GiftPanel::GiftPanel(Gift::Look look, const FigureWindow::Services& services, const CoordinateSpace& space)
    : m_panel(m_tree, services, space, FigurePlace::ground, currentThingsBehindWindows)
    , m_pressed([this] {
        // `pressed` is looked up at the click, so it may be set after construction. The lambda
        // captures `this`, so the panel must stay at its address.
        if (pressed)
            pressed();
    })
    , m_released([this] {
        if (released)
            released();
    })
{
    const QRectF square{0, 0, Gift::size, Gift::size};
    m_tree.root().setBounds(square);
    // The glow stands on the whole square, centred on the box under it.
    auto halo = std::make_unique<Layer>();
    halo->setFrame(square);
    halo->setContents(gift_figure::halo(look));
    m_halo = &m_tree.root().addSublayer(std::move(halo));
    auto box = std::make_unique<Layer>();
    box->setBounds(square);
    // Anchored at the middle of its bottom edge, the box rocks on the spot it stands on instead of
    // swinging its base sideways.
    box->setAnchorPoint({0.5, 0});
    box->setPosition({Gift::size / 2, 0});
    box->setContents(gift_figure::box(look));
    m_box = &m_tree.root().addSublayer(std::move(box));
    m_panel.watchPresses(m_pressed, m_released);
    m_panel.window().setCursor(Qt::PointingHandCursor);
}

void GiftPanel::show(const Gift::Frame& frame)
{
    QTransform turn;
    turn.rotateRadians(frame.angle);
    m_box->setTransform(turn);
    m_halo->setOpacity(frame.halo);
    const double alpha = frame.shown ? 1 : 0;
    // m_alpha starts at -1, which equals neither target, so the first frame sets opacity and input
    // shape whatever it shows.
    if (alpha != m_alpha) {
        m_alpha = alpha;
        m_tree.root().setOpacity(alpha);
        QPainterPath square;
        if (frame.shown)
            square.addRect(QRectF(0, 0, Gift::size, Gift::size));
        m_panel.setInputShape(square);
    }
    m_panel.commit();
    m_panel.moveTo(frame.origin);
    // The window appears only after its picture and place are set.
    if (!m_visible) {
        m_visible = true;
        m_panel.show();
        m_panel.raise();
    }
}

void GiftPanel::setGrabbing(bool grabbing)
{
    if (grabbing == m_grabbing)
        return;
    m_grabbing = grabbing;
    if (grabbing)
        m_panel.setGrabbing(true);
    else
        m_panel.window().setCursor(Qt::PointingHandCursor);
}

void GiftPanel::close()
{
    m_visible = false;
    m_panel.setInputShape({});
    m_panel.window().hide();
}

} // namespace nivola::visitors
