#include "deskkit/card_window.h"

#include "deskkit/layer.h"
#include "kit/dark_glass.h"
#include "platform/desk_window.h"
#include "platform/figure_levels.h"
#include "platform/outside_clicks.h"
#include "platform/window_levels.h"

#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace nivola::deskkit {

CardWindow::CardWindow(const Services& services, QWidget* content, int minimumHeight, std::function<void()> closing)
    : m_services(services)
    , m_closing(std::move(closing))
{
    // A desk window: the window manager never focuses it, and a click on it acts at once.
    makeDeskWindow(*this);
    auto* glass = new DarkGlass(services.compositor, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    const int height = std::max(minimumHeight, content->sizeHint().height());
    setFixedSize(width, height);
    glass->setGeometry(rect());
    glass->lower();
    // The rounded corners, also where no compositor blends the window's clear parts.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    connect(&services.clicks, &OutsideClicks::pressedOutside, this, [this] { m_closing(); });
}

void CardWindow::dismiss()
{
    m_services.clicks.stop();
    disconnect(&m_services.clicks, nullptr, this, nullptr);
    hide();
    deleteLater();
}

void CardWindow::showAt(QPointF origin)
{
    const QRectF global(origin, QSizeF(size()));
    const QRectF logical = m_services.coordinates().fromGlobal(global);
    move(int(std::lround(logical.left())), int(std::lround(logical.top())));
    winId();
    if (QWindow* window = windowHandle())
        m_services.levels.setLevel(*window, figureLevel::card);
    show();
    if (QWindow* window = windowHandle())
        m_services.levels.raise(*window);
    m_services.clicks.watch();
}

} // namespace nivola::deskkit
