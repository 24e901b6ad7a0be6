// The tray menu's snowman fight, Santa, train visit, decoration, main window and quit items.

#include "app/layer.h"
#include "app/menu_content.h"

#include "app/menu_parts.h"
#include "core/usage_events.h"

#include <QPainter>

namespace nivola::app {

using namespace Qt::StringLiterals;
using namespace menu_parts;

namespace {

constexpr int decorateIconSize = 16; // points

// The decoration picker's icon fitted into the menu's square, centred, its aspect kept; made
// once, as soon as the picker can draw it.
QImage decorateIcon(const MenuActions& actions)
{
    static QImage icon;
    if (!icon.isNull())
        return icon;
    const QImage source = actions.decorateIcon();
    if (source.isNull())
        return icon;
    QImage fitted(decorateIconSize, decorateIconSize, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::transparent);
    const QSizeF size = QSizeF(source.size()).scaled(decorateIconSize, decorateIconSize, Qt::KeepAspectRatio);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(QPointF((decorateIconSize - size.width()) / 2, (decorateIconSize - size.height()) / 2), size), source);
    painter.end();
    icon = fitted;
    return icon;
}

} // namespace

MenuItem MenuContent::sendItem(
    const QString& title, const MenuIcon& icon, const QString& clicked, void (MenuActions::*send)()) const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    return action(title, icon, [&events, &actions, clicked, send] {
        events.capture(menuClicked, {{u"item"_s, clicked}});
        (actions.*send)();
    });
}

MenuItem MenuContent::sendPloughItem() const
{
    return sendItem(texts().menu.sendSnowplough, MenuIcon::named(u"plough"_s, rgb(0.95, 0.68, 0.1)),
        u"send snowplough"_s, &MenuActions::sendPlough);
}

MenuItem MenuContent::sendSnowmenItem() const
{
    return sendItem(texts().menu.sendSnowmen, MenuIcon::named(u"snowman"_s, rgb(0.1, 0.66, 0.76)), u"send snowmen"_s,
        &MenuActions::sendSnowmen);
}

MenuItem MenuContent::sendYetiItem() const
{
    return sendItem(texts().menu.sendYeti, MenuIcon::named(u"yeti"_s, rgb(0.55, 0.36, 0.92)), u"send yeti"_s,
        &MenuActions::sendYeti);
}

MenuItem MenuContent::sendElvesItem() const
{
    return sendItem(texts().menu.sendElves, MenuIcon::named(u"elf"_s, rgb(0.13, 0.55, 0.3)), u"send elves"_s,
        &MenuActions::sendElves);
}

MenuItem MenuContent::sendSantaItem() const
{
    return sendItem(texts().menu.sendSanta, MenuIcon::named(u"santa"_s, rgb(0.85, 0.15, 0.2)), u"send santa"_s,
        &MenuActions::sendSanta);
}

MenuItem MenuContent::trainVisitItem() const
{
    return sendItem(texts().menu.trainVisit, MenuIcon::named(u"train"_s, rgb(0.16, 0.66, 0.36)), u"train visit"_s,
        &MenuActions::sendTrain);
}

MenuItem MenuContent::decorateItem() const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    const QImage icon = decorateIcon(actions);
    return action(texts().decor.button, icon.isNull() ? MenuIcon() : MenuIcon::picture(icon), [&events, &actions] {
        events.capture(menuClicked, {{u"item"_s, u"decorate"_s}});
        // The item opens the picker, or closes it when it is open.
        if (actions.decoratePickerOpen())
            actions.closeDecoratePicker();
        else
            actions.openDecoratePicker();
    });
}

MenuItem MenuContent::openHomeItem() const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    return action(texts().menu.openNivola, MenuIcon::named(u"home"_s, systemGrey()), [&events, &actions] {
        events.capture(menuClicked, {{u"item"_s, u"open nivola"_s}});
        actions.openMainWindow();
    });
}

MenuItem MenuContent::quitItem() const
{
    MenuActions& actions = m_actions;
    MenuItem item
        = action(texts().menu.quitNivola, MenuIcon::named(u"logout"_s, systemGrey()), [&actions] { actions.quit(); });
    item.quitShortcut = true;
    return item;
}

} // namespace nivola::app
