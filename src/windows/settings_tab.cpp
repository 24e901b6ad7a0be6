/*
 * Builds the settings tab from one table of panes, whose entries give a row's symbol and title, a
 * page's detail line and a function that makes its body. Choosing another row, a language change
 * or a change of screens discards the rows and the page and builds new ones from m_pane. What has
 * to outlast a page is therefore held by the tab, in its SettingsState or its ProfileEdits.
 * Smaller changes reach the pane on show through stateChanged() instead. The ground strip belongs
 * to no page and is raised again over each new one.
 */
#include "windows/settings_tab.h"

#include "core/app_settings.h"
#include "core/has_battery.h"
#include "core/language_choice.h"
#include "core/usage_events.h"
#include "kit/kit_colours.h"
#include "kit/pane_symbols.h"
#include "kit/symbols.h"
#include "platform/accessibility_options.h"
#include "texts/help_strings.h"
#include "texts/player_strings.h"
#include "texts/strings.h"
#include "windows/account_pane.h"
#include "windows/dock_access.h"
#include "windows/general_pane.h"
#include "windows/ground_strip.h"
#include "windows/help_pane.h"
#include "windows/layer.h"
#include "windows/message_form.h"
#include "windows/pane_row.h"
#include "windows/player_port.h"
#include "windows/profile_edits.h"
#include "windows/screens_pane.h"
#include "windows/trust_pane.h"
#include "windows/updater_slot.h"
#include "windows/window_services.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr double sidebarOpacity = 0.13;
constexpr double paneDividerOpacity = 0.2;
constexpr int sidebarSide = 14;
constexpr int sidebarTop = 16;
constexpr int navSpacing = 2;
constexpr int navPadding = 12;
constexpr int navGap = 11;
constexpr int navSymbolFrame = 20;
constexpr int navSymbolSize = 15;
constexpr int navTextSize = 15;
constexpr double navIdleOpacity = 0.72;
constexpr double navSelectedFill = 0.1;
constexpr double navHoverFill = 0.05;
constexpr int pageMargin = 28;
constexpr int settingsPageSpacing = 4;
constexpr double settingsTitleSize = 19;
constexpr double headerDetailSize = 13.5;
// The half frame of slack keeps a screen that reports 60, or a hair above it such as 60.02, from
// counting as fast; 75 or 120 counts.
constexpr double fastScreenRate = 60.5; // frames a second

// The sidebar's faint white column.
class Sidebar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), withOpacity(Qt::white, sidebarOpacity)); }
};

class PaneDivider final : public QWidget {
public:
    explicit PaneDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), withOpacity(Qt::white, paneDividerOpacity));
    }
};

} // namespace

// The list is made at the first call and kept, so references into it stay valid. Titles and
// details are functions, not strings: they are read as a row or page is built, which lets a
// rebuild pick up a new language.
const std::vector<SettingsTab::PaneEntry>& SettingsTab::panes()
{
    static const std::vector<PaneEntry> list{
        {Pane::general, &drawGear, [] { return settingsTexts().preferences; }, [] { return std::optional<QString>(); },
            [](SettingsTab& tab) -> QWidget* { return new GeneralPane(tab); }},
        {Pane::screens, &drawTwoDisplays, [] { return settingsTexts().screens; },
            [] { return std::optional(settingsTexts().screensDetail); },
            [](SettingsTab& tab) -> QWidget* { return new ScreensPane(tab); }},
        {Pane::account, &drawPersonInCircle, [] { return playerStrings(currentLanguage()).profile; },
            [] { return std::optional<QString>(); },
            [](SettingsTab& tab) -> QWidget* {
                // The player is dereferenced here, so this body may be made only when the services
                // have one; shownPanes() lists the account row on the same condition.
                return new AccountPane(tab, *tab.services().player, tab.profileEdits());
            }},
        {Pane::trust, &drawCheckmarkShield, [] { return settingsTexts().trust; },
            [] { return std::optional(settingsTexts().trustDetail); },
            [](SettingsTab&) -> QWidget* { return new TrustPane; }},
        {Pane::wish, &drawGift, [] { return settingsTexts().makeAWish; },
            [] { return std::optional(settingsTexts().wishDetail); },
            [](SettingsTab& tab) -> QWidget* {
                const Strings::Settings& text = settingsTexts();
                // Needs the messages service in the same way: shownPanes() leaves the wish row out
                // without it.
                return new MessageForm(u"wish"_s, {text.yourWish, text.wishPlaceholder, text.sendMyWish, text.wishSent},
                    tab.state().wishDraft, *tab.services().messages, tab.services().events);
            }},
        {Pane::help, &drawQuestionMarkInCircle, [] { return settingsTexts().help; },
            [] { return std::optional(helpStrings(currentLanguage()).lead); },
            [](SettingsTab& tab) -> QWidget* { return new HelpPane(tab); }},
    };
    return list;
}

std::vector<Lettering> SettingsTab::lettering(const QFont& base, Language language)
{
    // The titles are read as the tab reads them, in the current language.
    QStringList titles;
    for (const PaneEntry& pane : panes())
        titles.append(pane.title());
    // The titles are listed in both weights, since each row can be the selected one. Of the large
    // page titles only the general pane's is listed, because a new tab opens on that pane.
    std::vector<Lettering> shown{{NavRow::shownFont(base, false), titles}, {NavRow::shownFont(base, true), titles},
        {paneFont(base, settingsTitleSize, QFont::DemiBold), {entry(Pane::general).title()}}};
    for (Lettering& pane : GeneralPane::lettering(base, language))
        shown.push_back(std::move(pane));
    return shown;
}

const SettingsTab::PaneEntry& SettingsTab::entry(Pane pane)
{
    const auto& list = panes();
    // The search result is dereferenced unchecked, so a new Pane value needs its row in panes()
    // before anything asks for it.
    return *std::find_if(list.begin(), list.end(), [pane](const PaneEntry& entry) { return entry.pane == pane; });
}

SettingsTab::Environment SettingsTab::Environment::system()
{
    // The two functions look at the screens anew at each call, while the battery is looked up
    // once, as the environment is made.
    return {[] { return screenChoices(); },
        [] {
            const QList<QScreen*> screens = QGuiApplication::screens();
            return std::any_of(screens.begin(), screens.end(),
                [](const QScreen* screen) { return screen->refreshRate() > fastScreenRate; });
        },
        hasBattery(), &DockAccess::shared(), &AccessibilityOptions::system()};
}

// A row keeps the selection it is made with; buildSidebar() moves the selection by making new
// rows.
NavRow::NavRow(Pane pane, bool selected, Clock& clock, QWidget* parent)
    : QAbstractButton(parent)
    , m_pane(pane)
    , m_selected(selected)
    , m_ticker(clock, [this](double seconds) {
        // Capped so that a late tick lands on the target exactly: at hoverFade done is 1, and the
        // return value below turns false.
        m_fadeTime = std::min(hoverFade, m_fadeTime + seconds);
        // Eased out: quick at first, gentle as it arrives.
        const double done = 1 - std::pow(1 - m_fadeTime / hoverFade, 2);
        const double target = m_hovering ? 1.0 : 0.0;
        // Halfway, at 0.06 s, done is 1 - 0.5 × 0.5 = 0.75, so a fade in from 0 stands at 0.75 and
        // the fill's opacity at 0.05 × 0.75 = 0.0375.
        m_hover = m_fadeFrom + (target - m_fadeFrom) * done;
        update();
        return m_fadeTime < hoverFade;
    })
{
    setText(SettingsTab::entry(pane).title());
    setFont(shownFont(font(), selected));
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont NavRow::shownFont(QFont base, bool selected)
{
    base.setPixelSize(navTextSize);
    base.setWeight(selected ? QFont::Medium : QFont::Normal);
    return base;
}

QSize NavRow::sizeHint() const
{
    return {2 * navPadding + navSymbolFrame + navGap + QFontMetrics(font()).horizontalAdvance(text()), rowHeight};
}

QColor NavRow::currentFill() const
{
    if (m_selected)
        return withOpacity(Qt::white, navSelectedFill);
    return withOpacity(Qt::white, navHoverFill * m_hover);
}

// The fade starts from the fill as it is now, not from an end. A pointer that leaves while m_hover
// is 0.6 fades from 0.6 to 0 without a jump, and takes the full hoverFade for it.
void NavRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    m_fadeFrom = m_hover;
    m_fadeTime = 0;
    m_ticker.wake();
}

void NavRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void NavRow::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void NavRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, currentFill());
    const QColor colour = m_selected ? QColor(Qt::white) : withOpacity(Qt::white, navIdleOpacity);
    // The symbol is centred in its frame: it starts 12 + (20 - 15) / 2 = 14.5 from the left and,
    // in a row 36 high, 10.5 from the top. The text starts at 12 + 20 + 11 = 43.
    const QRectF symbol(navPadding + (navSymbolFrame - navSymbolSize) / 2.0, (height() - navSymbolSize) / 2.0,
        navSymbolSize, navSymbolSize);
    SettingsTab::entry(m_pane).symbol(painter, symbol, colour);
    const int left = navPadding + navSymbolFrame + navGap;
    painter.setPen(colour);
    // In the fixed sidebar a row is 224 - 2 × 14 = 196 wide, which leaves 196 - 43 - 12 = 141 for
    // the title. A longer one, as some languages may need, ends in an ellipsis.
    const QRect textArea(left, 0, width() - left - navPadding, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textArea.width()));
}

SettingsTab::SettingsTab(WindowServices& services, QWidget* parent)
    : SettingsTab(services, Environment::system(), parent)
{
}

SettingsTab::SettingsTab(WindowServices& services, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_environment(std::move(environment))
{
    // The window is dark: text, and the kit's buttons that take the text colour, are white.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    // Both are read before anything is built: shownPanes() counts the displays to decide on the
    // screens row, and the panes find the state filled in.
    m_state.atLogin = m_services.shell.launchAtLogin();
    m_state.displays = m_environment.listDisplays();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new Sidebar(this);
    m_sidebar->setFixedWidth(sidebarWidth);
    auto* rows = new QVBoxLayout(m_sidebar);
    rows->setContentsMargins(sidebarSide, sidebarTop, sidebarSide, 0);
    rows->setSpacing(navSpacing);
    row->addWidget(m_sidebar);
    row->addWidget(new PaneDivider(this));
    buildSidebar();
    // The sidebar and divider are in the row by now, so the first page is appended to their right.
    buildPage();
    // The strip is a child outside the layout, so resizeEvent() has to place it. Without a
    // sleighTeam function it gets null pictures.
    if (m_environment.accessibility) {
        m_strip = new GroundStrip(m_services.clock, *m_environment.accessibility,
            m_services.sleighTeam ? m_services.sleighTeam() : SleighTeam{}, this);
        m_strip->raise();
    }

    // Labels hold the texts they were built with, so a new language needs new rows and a new page.
    connect(&m_services.settings, &AppSettings::languageChanged, this, &SettingsTab::rebuild);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        refreshDisplays();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &SettingsTab::refreshDisplays);
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // Launch at login may have been changed elsewhere while another program was in front, so it is
    // read back on return.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            readLaunchAtLogin();
    });
}

void SettingsTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The strip lies over the bottom of the whole tab and takes no clicks.
    if (m_strip)
        m_strip->setGeometry(0, height() - GroundStrip::stripHeight, width(), GroundStrip::stripHeight);
}

void SettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown as the tab is chosen or its window opens on it, not as the window comes back from
    // being minimised. The updater publishes the outcome, which the update button shows.
    if (event->spontaneous())
        return;
    if (UpdaterSlot* updater = m_services.shell.updater())
        updater->check({});
}

void SettingsTab::watchScreen(QScreen* screen)
{
    // Qt drops this connection when the screen or the tab is destroyed, so a removed screen needs
    // no undoing.
    connect(screen, &QScreen::geometryChanged, this, &SettingsTab::refreshDisplays);
}

// Follows the order of panes() and decides from the state and services at each call. With one
// screen, no player and no messages service it gives general, trust and help.
std::vector<Pane> SettingsTab::shownPanes() const
{
    std::vector<Pane> shown;
    for (const PaneEntry& pane : panes()) {
        if (pane.pane == Pane::screens && m_state.displays.size() <= 1)
            continue;
        // The account pane comes with the online player account.
        if (pane.pane == Pane::account && !m_services.player)
            continue;
        // The wish pane is its form: none where there is no way to send it.
        if (pane.pane == Pane::wish && !m_services.messages)
            continue;
        shown.push_back(pane.pane);
    }
    return shown;
}

ProfileEdits& SettingsTab::profileEdits()
{
    // Made at first need with the tab as parent, not the account pane, so edits survive the pane's
    // page.
    if (!m_profileEdits) {
        m_profileEdits = new ProfileEdits(
            [this](const ProfileChange& change, std::function<void(const ProfileSaveResult&)> done) {
                if (m_services.player)
                    m_services.player->save(change, std::move(done));
            },
            this);
    }
    return *m_profileEdits;
}

void SettingsTab::buildSidebar()
{
    auto* rows = static_cast<QVBoxLayout*>(m_sidebar->layout());
    // takeAt() hands over the layout item, and deleting that leaves its widget alive. A row may be
    // the sender of the click that led here, so it is hidden now and deleted once control is back
    // in the event loop.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_navRows.clear();
    for (const Pane pane : shownPanes()) {
        auto* nav = new NavRow(pane, pane == m_pane, m_services.clock, m_sidebar);
        connect(nav, &QAbstractButton::clicked, this, [this, pane] { setPane(pane); });
        rows->addWidget(nav);
        // A widget made under a parent already on screen starts hidden; showing it here brings the
        // new rows in as the old ones go.
        nav->show();
        m_navRows.push_back(nav);
    }
    // Takes the spare height, which keeps the rows at the top. It is an item without a widget, and
    // the loop above removes it at the next build.
    rows->addStretch(1);
}

void SettingsTab::buildPage()
{
    const PaneEntry& shown = entry(m_pane);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // The deep bottom margin lets the last line be scrolled clear of the ground strip.
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, bottomPadding);
    column->setSpacing(settingsPageSpacing);
    column->addWidget(paneText(shown.title(), settingsTitleSize, QFont::DemiBold, 1.0, content));
    if (const std::optional<QString> detail = shown.detail()) {
        QLabel* line = paneText(*detail, headerDetailSize, QFont::Normal, secondaryOpacity, content);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    m_body = shown.body(*this);
    column->addWidget(m_body);
    column->addStretch(1);

    auto* page = new QScrollArea(this);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width, so long lines wrap; with the horizontal bar off they
    // could not be reached otherwise.
    page->setWidgetResizable(true);
    page->setWidget(content);
    page->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the content's background filling on. Content and
    // viewport both stay unfilled so that what lies behind the tab shows through.
    content->setAutoFillBackground(false);
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (m_page) {
        // The old page may be the one whose click got here: it goes once the click is done.
        delete row->replaceWidget(m_page, page);
        m_page->hide();
        m_page->deleteLater();
    } else {
        // Stretch 1 gives the page the width that the fixed sidebar and divider leave. Later pages
        // inherit this place through replaceWidget(), whose returned layout item is the caller's
        // to delete.
        row->addWidget(page, 1);
    }
    page->show();
    m_page = page;
    // The strip's snow lies over every page, the new one too.
    if (m_strip)
        m_strip->raise();
}

void SettingsTab::setPane(Pane pane)
{
    if (pane == m_pane)
        return;
    // Set before the builders run, since both read m_pane: one for the selected row, the other for
    // the page.
    m_pane = pane;
    buildSidebar();
    buildPage();
}

void SettingsTab::rebuild()
{
    // Read first, because buildPage() replaces m_page. The scroll bar later limits the value to
    // its range, so a page that became shorter ends up at its end.
    const int scrolled = m_page->verticalScrollBar()->value();
    buildSidebar();
    buildPage();
    // Laid out before the old place can be scrolled to again.
    m_page->widget()->adjustSize();
    m_page->verticalScrollBar()->setValue(scrolled);
}

void SettingsTab::refreshDisplays()
{
    m_state.displays = m_environment.listDisplays();
    // The screens row is about to go, so the general pane takes over. m_pane is assigned directly,
    // not through setPane(), because rebuild() makes the rows and the page in either case.
    if (m_state.displays.size() <= 1 && m_pane == Pane::screens)
        m_pane = Pane::general;
    rebuild();
}

void SettingsTab::readLaunchAtLogin()
{
    m_state.atLogin = m_services.shell.launchAtLogin();
    // A note on why the setting did not change has no place once it reads as on; while it reads as
    // off, the note stays.
    if (m_state.atLogin)
        m_state.atLoginNote.reset();
    Q_EMIT stateChanged();
}

void SettingsTab::askSmooth()
{
    m_state.askSmooth = true;
    m_services.events.capture(u"120 fps warning shown"_s);
    // One question at a time: the pointer is cleared only when the open one finishes.
    if (m_smoothQuestion)
        return;
    const Strings::Settings& settings = settingsTexts();
    auto* question = new QMessageBox(this);
    question->setIcon(QMessageBox::NoIcon);
    question->setText(settings.smoothMotionWarning);
    question->setInformativeText(settings.smoothMotionWarningDetail);
    QPushButton* turnOn = question->addButton(settings.smoothMotionTurnOn, QMessageBox::AcceptRole);
    question->addButton(QMessageBox::Cancel);
    // Return declines, so turning the setting on takes a deliberate choice.
    question->setDefaultButton(QMessageBox::Cancel);
    // A dialog is a window of its own and does not take over the tab's palette, so it gets dark
    // colours here.
    QPalette dark = question->palette();
    dark.setColor(QPalette::Window, QColor::fromRgbF(0.12f, 0.13f, 0.16f));
    dark.setColor(QPalette::WindowText, Qt::white);
    question->setPalette(dark);
    // finished comes for the buttons and for Escape alike, so the state is reset whichever way the
    // question ends. The signal goes out last, when the flag and the setting hold their final
    // values.
    connect(question, &QDialog::finished, this, [this, question, turnOn] {
        m_state.askSmooth = false;
        if (question->clickedButton() == turnOn)
            m_services.settings.setSmoothMotion(true);
        m_smoothQuestion = nullptr;
        question->deleteLater();
        Q_EMIT stateChanged();
    });
    m_smoothQuestion = question;
    // open() returns at once, and the answer arrives through the connection made above.
    question->open();
}

} // namespace nivola::windows
