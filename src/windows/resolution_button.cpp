/*
 * Shows a wallpaper's resolution on a capsule button and lets the user change it in a popup of
 * chips. The choice is not kept here but read from the setter's defaults each time, and refresh
 * copies it to the capsule and, when there are any, the chips. A picked chip leads to choose,
 * which stores the value, has the setter repair the wallpaper, records the change and refreshes.
 * Labels, selection and picks all index allCases, so its order ties a chip to its case.
 */
#include "windows/resolution_button.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "core/usage_events.h"
#include "kit/chips.h"
#include "kit/kit_colours.h"
#include "kit/text_label.h"
#include "kit/toast.h"
#include "platform/case_names.h"
#include "platform/defaults.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/desktop_picture_setter.h"
#include "windows/chooser_popup.h"
#include "windows/layer.h"
#include "windows/tile_capsule.h"
#include "windows/wallpaper_symbols.h"
#include "windows/wallpapers_tab.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

QString resolutionName(Resolution resolution)
{
    const QString value = rawValue(resolution);
    // A value with no entry in the texts shows as its raw value instead of an empty label.
    return homeTexts().resolutions.value(value, value);
}

} // namespace

ResolutionButton::ResolutionButton(WallpapersTab& tab, Paper paper, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_paper(std::move(paper))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_capsule = new TileCapsule(&drawAspectFrame, QString(), this);
    m_capsule->setToolTip(homeTexts().resolutionHelp);
    row->addWidget(m_capsule);
    connect(m_capsule, &QAbstractButton::clicked, this, [this] {
        lastClickLabel() = u"resolution "_s + m_paper.id;
        open();
    });
    refresh();
}

Resolution ResolutionButton::resolution() const
{
    return wallpapers::resolution(m_paper, m_tab.parts().setter.defaults());
}

void ResolutionButton::refresh()
{
    const Resolution now = resolution();
    m_capsule->setText(resolutionName(now));
    m_capsule->setAccessibleName(resolutionName(now));
    m_capsule->setMarked(now != Resolution::automatic);
    // The new name may need another width, so the layout has to ask for the size again.
    m_capsule->updateGeometry();
    if (m_chips) {
        const auto cases = allCases<Resolution>();
        // The distance from the start is the chip's index: the third case gives 2.
        const auto index = std::ranges::find(cases, now) - cases.begin();
        m_chips->setSelection(int(index));
    }
}

QSize ResolutionButton::sizeHint() const
{
    return m_capsule->sizeHint();
}

Chips* ResolutionButton::chips() const
{
    return m_chips;
}

void ResolutionButton::open()
{
    // A click while a popup is still held opens no second one.
    if (m_popup)
        return;
    auto* popup = new ChooserPopup(m_capsule);
    popup->setFixedWidth(popupWidth);
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(
        ChooserPopup::padding, ChooserPopup::padding, ChooserPopup::padding, ChooserPopup::padding);
    column->setSpacing(10);
    column->addWidget(textLabel(homeTexts().resolution, ChooserPopup::headingSize, QFont::DemiBold,
        palette().color(QPalette::WindowText), popup));
    QLabel* help = textLabel(
        homeTexts().resolutionHelp, ChooserPopup::lineSize, QFont::Normal, ChooserPopup::secondary(*this), popup);
    help->setWordWrap(true);
    column->addWidget(help);
    QStringList labels;
    for (const Resolution each : allCases<Resolution>())
        labels.append(resolutionName(each));
    m_chips = new Chips(labels, m_tab.clock(), popup);
    connect(
        m_chips, &Chips::picked, this, [this](int index) { choose(allCases<Resolution>().at(std::size_t(index))); });
    column->addWidget(m_chips);
    m_popup = popup;
    // m_chips is set by now, so this also selects the stored choice before the popup appears.
    refresh();
    popup->showAbove();
}

void ResolutionButton::choose(Resolution choice)
{
    // Read before the new value is stored, since resolution() would give the new one afterwards
    // and the event needs both.
    const Resolution old = resolution();
    if (choice == old)
        return;
    DesktopPictureSetter& setter = m_tab.parts().setter;
    // Stored under the paper's id, so each wallpaper has its own choice. This comes before repair,
    // which is handed only the paper and not the new choice.
    setter.defaults().setText(u"wallpaperResolution."_s + m_paper.id, rawValue(choice));
    const int changed = setter.repair(m_paper);
    // The toast appears only when repair reports a change; the event below is captured even with a
    // count of 0.
    if (changed > 0)
        m_tab.toast().show(homeTexts().wallpaperSet);
    m_tab.events().capture(u"wallpaper resolution changed"_s,
        {{u"wallpaper"_s, m_paper.id}, {u"from"_s, rawValue(old)}, {u"to"_s, rawValue(choice)},
            {u"screens_changed"_s, changed}, {u"screen_kind"_s, setter.screenKind()}});
    refresh();
    m_tab.loadResolutions();
}

} // namespace nivola::windows
