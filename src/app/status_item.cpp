#include "app/status_item.h"

#include "app/app_icon.h"

namespace nivola {

using namespace Qt::StringLiterals;

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
{
    m_menu.addAction(u"Quit Nivola"_s, this, &StatusItem::quitRequested);
    m_icon.setIcon(appIcon());
    m_icon.setToolTip(u"Nivola"_s);
    m_icon.setContextMenu(&m_menu);
    m_icon.show();
}

} // namespace nivola
