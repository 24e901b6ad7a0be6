/*
 * Hosts a card's content in a glass window and passes an outside press or Escape to the owner's
 * closing callback. It does not close itself on either: the owner answers by calling dismiss().
 */
#include "deskkit/card_window.h"

#include "deskkit/layer.h"
#include "platform/escape_key.h"
#include "platform/figure_levels.h"
#include "platform/outside_clicks.h"
#include "platform/window_levels.h"

#include <QWindow>
#include <cmath>

namespace nivola::deskkit {

CardWindow::CardWindow(const Services& services, QWidget* content, int minimumHeight, std::function<void()> closing)
    // A desk window: the window manager never focuses it, and a click on it acts at once.
    : GlassWindow(services.compositor, cornerRadius)
    , m_services(services)
    , m_closing(std::move(closing))
{
    // The larger height wins: with a minimum of 292, a hint of 250 gives 292 and one of 310 gives
    // 310.
    setContent(content, QSize(width, std::max(minimumHeight, content->sizeHint().height())));
    connect(&services.clicks, &OutsideClicks::pressedOutside, this, [this] { m_closing(); });
}

CardWindow::~CardWindow() = default;

void CardWindow::dismiss()
{
    // Both sources of closing requests are cut before hiding, so none reaches the owner while
    // deletion is pending.
    m_escape.reset();
    m_services.clicks.stop();
    disconnect(&m_services.clicks, nullptr, this, nullptr);
    hide();
    deleteLater();
}

void CardWindow::showAt(QPointF origin)
{
    const QRectF global(origin, QSizeF(panelSize()));
    const QRectF logical = m_services.coordinates().fromGlobal(global);
    movePanelTo(QPoint(int(std::lround(logical.left())), int(std::lround(logical.top()))));
    // Forces the native window into being, so that windowHandle() is there and the level is set
    // before the first show.
    winId();
    if (QWindow* window = windowHandle())
        m_services.levels.setLevel(*window, figureLevel::card);
    show();
    if (QWindow* window = windowHandle())
        m_services.levels.raise(*window);
    m_services.clicks.watch();
    // A repeated showAt() keeps the key already held. take() may give nothing, and then only
    // outside presses ask for closing.
    if (!m_escape) {
        m_escape = EscapeKey::take();
        if (m_escape)
            connect(m_escape.get(), &EscapeKey::pressed, this, [this] { m_closing(); });
    }
}

} // namespace nivola::deskkit
