/*
 * Builds the parts a tab's page is put together from: a scrolling area, a tinted backing and a
 * tile grid. Each function creates its object with `new` and hands it to a Qt parent, so callers
 * keep a plain pointer and delete nothing.
 */
#include "windows/tab_page.h"

#include "windows/layer.h"

#include "kit/kit_colours.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>

namespace nivola::windows {

QScrollArea* scrollPage(QWidget& tab, QWidget* content)
{
    auto* scroll = new QScrollArea(&tab);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width, so it reflows instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The window's sky shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which turns the content's background filling on.
    content->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(&tab);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
    return scroll;
}

namespace {

class FaintCard final : public QWidget {
public:
    FaintCard(double opacity, double radius, QWidget* parent)
        : QWidget(parent)
        , m_opacity(opacity)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The palette is read at each paint, so the tint follows a change of the text colour.
        painter.setBrush(withOpacity(palette().color(QPalette::WindowText), m_opacity));
        painter.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    double m_opacity;
    double m_radius;
};

} // namespace

QWidget* faintCard(double opacity, double radius, QWidget* parent)
{
    return new FaintCard(opacity, radius, parent);
}

QGridLayout* tileGrid(QWidget& box, int columns, int spacing, int columnMinimum)
{
    auto* layout = new QGridLayout(&box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Equal stretch shares the width: 320 wide with 3 columns and spacing 10 leaves 100 each.
    for (int column = 0; column < columns; ++column) {
        layout->setColumnStretch(column, 1);
        layout->setColumnMinimumWidth(column, columnMinimum);
    }
    return layout;
}

} // namespace nivola::windows
