#include "windows/tab_page.h"

#include "windows/layer.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace nivola::windows {

QScrollArea* scrollPage(QWidget& tab, QWidget* content)
{
    auto* scroll = new QScrollArea(&tab);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The window's sky shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(&tab);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
    return scroll;
}

} // namespace nivola::windows
