/*
 * Builds the rows of general settings and keeps them in step with what they show. A switch is
 * given one function that reads its value and one that writes it, over AppSettings or the tab's
 * SettingsState. A change in the settings or the tab's state sends a signal to follow(), which
 * makes all switches read again and decides which rows are visible. The constructor has to create
 * the rows before it first calls follow(), which uses several of them without a null check.
 * Whether the visitor list is open, and the note under the login row, live in the tab's state and
 * not in the pane.
 */
#include "windows/general_pane.h"

#include "core/app_settings.h"
#include "core/click_label.h"
#include "core/language_choice.h"
#include "core/titles.h"
#include "core/usage_events.h"
#include "core/visitor_set.h"
#include "kit/animation_ticker.h"
#include "kit/kit_colours.h"
#include "kit/pane_symbols.h"
#include "kit/spring.h"
#include "platform/case_names.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/main_window_shell.h"
#include "windows/pane_row.h"
#include "windows/settings_switch.h"
#include "windows/settings_tab.h"
#include "windows/window_services.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int pickerTextSize = 13;
constexpr int pickerChevron = 10;
constexpr int pickerSpacing = 8;
constexpr int pickerPadding = 14;
constexpr int pickerHeight = 32;
constexpr double pickerFill = 0.12;
constexpr int checkmarkSide = 14;
constexpr int visitorsSpacing = 14;
constexpr int disclosureSide = 26;
constexpr int disclosureChevron = 12;
constexpr double disclosureFill = 0.07;
constexpr double turnResponse = 0.25;
constexpr double turnDamping = 0.85;
constexpr int visitorIndent = 24;

// The fixed title of the language row, the same in every interface language.
const QString languageTitle
    = u"Language / Sprache / Langue / 言語 / Idioma / 언어 / Язык / Lingua / Dil / Taal / Język"_s;

// Shared by the button, the menu and lettering(), so the three show the same text.
QString languageLabel(Language language)
{
    return flag(language) + u"  "_s + nativeName(language);
}

// The language picker's capsule: the flag, the language's own name and a chevron.
class LanguageButton final : public QAbstractButton {
public:
    explicit LanguageButton(Language language, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(languageLabel(language));
        setFont(shownFont(font()));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Static, so that lettering() can name the button's font without making a button.
    static QFont shownFont(QFont base)
    {
        base.setPixelSize(pickerTextSize);
        base.setWeight(QFont::DemiBold);
        return base;
    }

    QSize sizeHint() const override
    {
        // Text, gap and chevron between two paddings: a text 90 wide gives 28 + 90 + 8 + 10 = 136.
        // paintEvent() divides the width by the same constants, so the two have to change
        // together.
        return {2 * pickerPadding + QFontMetrics(font()).horizontalAdvance(text()) + pickerSpacing + pickerChevron,
            pickerHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The capsule keeps its own height and is centred if the widget is taller.
        const QRectF area(0, (height() - pickerHeight) / 2.0, width(), pickerHeight);
        QPainterPath capsule;
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(capsule, withOpacity(Qt::white, pickerFill));
        painter.setPen(Qt::white);
        // Ends where the gap before the chevron begins: in a button 136 wide the text has 14 to
        // 104, and the chevron 112 to 122.
        const QRectF label = area.adjusted(pickerPadding, 0, -pickerPadding - pickerSpacing - pickerChevron, 0);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
        drawChevronDown(painter,
            QRectF(area.right() - pickerPadding - pickerChevron, area.center().y() - pickerChevron / 2.0, pickerChevron,
                pickerChevron),
            Qt::white);
    }
};

// The round button that folds the visitor rows in and out; its chevron turns to point up while
// open.
class Disclosure final : public QAbstractButton {
public:
    Disclosure(Clock& clock, QWidget* parent)
        : QAbstractButton(parent)
        , m_turn(turnResponse, turnDamping)
        , m_ticker(clock, [this](double seconds) {
            m_turn.step(seconds);
            update();
            // True while the spring still moves, so the ticking ends once the chevron is at rest.
            return !m_turn.settled();
        })
    {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(disclosureSide, disclosureSide);
    }

    void setOpen(bool open)
    {
        const double target = open ? 1.0 : 0.0;
        // follow() calls this on every change of any setting, so an unchanged target must not
        // start the animation again. The targets are exactly 0 or 1, which makes the plain
        // comparison reliable.
        if (target == m_turn.target())
            return;
        // Before it is on screen there is nothing to animate.
        if (!isVisible()) {
            m_turn.jump(target);
            update();
            return;
        }
        m_turn.setTarget(target);
        // The ticker stops when the spring settles, so a new target has to wake it.
        m_ticker.wake();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::white, disclosureFill));
        painter.drawEllipse(QRectF(rect()));
        // With the origin at the centre, the chevron turns in place: a value of 0.5 turns it by 90
        // degrees, and 1 by 180, pointing up.
        painter.translate(QRectF(rect()).center());
        painter.rotate(180 * m_turn.value());
        const double half = disclosureChevron / 2.0;
        drawChevronDown(painter, QRectF(-half, -half, disclosureChevron, disclosureChevron),
            withOpacity(Qt::white, secondaryOpacity));
    }

    bool hitButton(const QPoint& position) const override
    {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // The corners of the square outside the circle do not take clicks. The half moves the test
        // to the pixel's centre: (13, 0) is inside the circle of 26, (0, 0) is not.
        return circle.contains(QPointF(position) + QPointF(0.5, 0.5));
    }

private:
    // Declared before the ticker, whose callback steps it, so the spring is built first and
    // destroyed last.
    Spring m_turn; // 0 closed, 1 open
    AnimationTicker m_ticker;
};

// In `colour`: the menu's own text colour, which reads on its background.
QIcon checkmarkIcon(const QColor& colour)
{
    // Two pixels to a point for sharp edges: the picture is 28 pixels wide, but with the ratio set
    // below the painter still works in 14 points.
    QPixmap picture(checkmarkSide * 2, checkmarkSide * 2);
    picture.setDevicePixelRatio(2);
    // A new pixmap's content is undefined until it is filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawCheckmark(painter, QRectF(0, 0, checkmarkSide, checkmarkSide), colour);
    return QIcon(picture);
}

// One list for the visitor rows, the master switch and lettering(), so they cover the same
// visitors.
constexpr auto allVisitors = allCases<Visitor>();

} // namespace

GeneralPane::GeneralPane(SettingsTab& tab, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
{
    AppSettings& settings = tab.services().settings;
    const Strings::Settings& text = settingsTexts();
    // Installed before the first row, because addRow() reaches it through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    addRow(new RowLabel(languageTitle), languagePicker());
    // The switches' functions copy this pointer and use it long after the constructor has
    // returned, so the settings have to outlive the pane.
    AppSettings* store = &settings;
    addSwitchRow(
        text.snowballs, text.snowballsDetail, [store] { return store->snowballs(); },
        [store](bool on) { store->setSnowballs(on); });
    // Made by hand instead of through addSwitchRow(), because its note changes later and the label
    // has to be kept for that.
    m_launchLabel = new RowLabel(text.openAtLogin, text.openAtLoginDetail, tab.state().atLoginNote);
    addRow(m_launchLabel, launchSwitch());
    // A switch here is the settings window's: the store tells where it came from.
    addSwitchRow(
        text.behindWindows, text.behindWindowsDetail, [store] { return store->behindWindows(); },
        [store](bool on) {
            // Comes before the value, so that whoever hears of the change already finds its
            // origin.
            store->setSwitchedFrom(u"settings"_s);
            store->setBehindWindows(on);
        });
    addSwitchRow(
        text.thingsBehindWindows, text.thingsBehindWindowsDetail, [store] { return store->thingsBehindWindows(); },
        [store](bool on) {
            store->setSwitchedFrom(u"settings"_s);
            store->setThingsBehindWindows(on);
        });
    addSwitchRow(
        text.keepClear, text.keepClearDetail, [store] { return store->keepClear(); },
        [store](bool on) { store->setKeepClear(on); });
    addSwitchRow(
        text.deeperSnow, text.deeperSnowDetail, [store] { return store->deeperSnow(); },
        [store](bool on) { store->setDeeperSnow(on); });
    addSwitchRow(
        text.shakeSnowOff, text.shakeSnowOffDetail, [store] { return store->shakeSnowOff(); },
        [store](bool on) { store->setShakeSnowOff(on); });
    addSwitchRow(
        text.ploughTheDock, text.ploughTheDockDetail, [store] { return store->ploughDock(); },
        [store](bool on) { store->setPloughDock(on); });
    addSwitchRow(
        text.ploughSnowmen, text.ploughSnowmenDetail, [store] { return store->ploughSnowmen(); },
        [store](bool on) { store->setPloughSnowmen(on); });
    addRow(new RowLabel(text.visitors, text.visitorsDetail), visitorsControl());
    for (const Visitor visitor : allVisitors) {
        // The store keeps the visitors that are away, while the switch shows those that come, so
        // the reading is turned round: on means not in the set.
        PaneRow* row = addSwitchRow(
            title(visitor), QString(), [store, visitor] { return !store->visitorsAway().contains(visitor); },
            [store, visitor](bool on) {
                // The store takes the whole set, so it is read afresh, changed by one visitor and
                // written back; the other visitors keep their state.
                VisitorSet away = store->visitorsAway();
                if (on)
                    away.erase(visitor);
                else
                    away.insert(visitor);
                store->setVisitorsAway(away);
            });
        row->setContentsMargins(visitorIndent, 0, 0, 0);
        // Kept so that follow() can fold the rows in and out.
        m_visitorRows.push_back(row);
    }
    addSwitchRow(
        text.oftenVisits, text.oftenVisitsDetail, [store] { return store->oftenVisits(); },
        [store](bool on) { store->setOftenVisits(on); });
    // Turning 120 fps on only asks; the tab's question turns it on.
    m_smoothRow = addSwitchRow(
        text.smoothMotion, text.smoothMotionDetail, [store] { return store->smoothMotion(); },
        [store, &tab](bool on) {
            if (on)
                tab.askSmooth();
            else
                store->setSmoothMotion(false);
        });
    // Without a battery the row is not made at all, unlike the smooth motion row, which exists and
    // is hidden.
    if (tab.environment().battery) {
        m_batteryRow = addSwitchRow(
            text.pauseOnBattery, text.pauseOnBatteryDetail, [store] { return store->pauseOnBattery(); },
            [store](bool on) { store->setPauseOnBattery(on); });
    }
    addSwitchRow(
        text.pauseWhileGaming, text.pauseWhileGamingDetail, [store] { return store->pauseWhileGaming(); },
        [store](bool on) { store->setPauseWhileGaming(on); }, true);

    // Any of these signals leads to the same full re-read. A new switch needs its setting's signal
    // here, or it will not notice changes made elsewhere.
    for (const auto signal : {&AppSettings::snowballsChanged, &AppSettings::behindWindowsChanged,
             &AppSettings::thingsBehindWindowsChanged, &AppSettings::keepClearChanged, &AppSettings::deeperSnowChanged,
             &AppSettings::shakeSnowOffChanged, &AppSettings::ploughDockChanged, &AppSettings::ploughSnowmenChanged,
             &AppSettings::oftenVisitsChanged, &AppSettings::smoothMotionChanged, &AppSettings::pauseOnBatteryChanged,
             &AppSettings::pauseWhileGamingChanged})
        connect(&settings, signal, this, &GeneralPane::follow);
    connect(&settings, &AppSettings::visitorsAwayChanged, this, &GeneralPane::follow);
    connect(&tab, &SettingsTab::stateChanged, this, &GeneralPane::follow);
    // Sets what the signals have not yet had a chance to: the visibility of the visitor and smooth
    // motion rows, and the way the chevron points.
    follow();
}

std::vector<Lettering> GeneralPane::lettering(const QFont& base, Language language)
{
    const Strings::Settings& text = strings(language).settings;
    // The language row's title a language at a time, each script loading a font of its own.
    QStringList titles = languageTitle.split(u" / "_s);
    // Listed by hand, so a row added in the constructor needs its title here and its detail below.
    // The battery texts are included whether or not the machine has one.
    titles << QStringList{text.snowballs, text.openAtLogin, text.behindWindows, text.thingsBehindWindows,
        text.keepClear, text.deeperSnow, text.shakeSnowOff, text.ploughTheDock, text.ploughSnowmen, text.visitors,
        text.oftenVisits, text.smoothMotion, text.pauseOnBattery, text.pauseWhileGaming};
    for (const Visitor visitor : allVisitors)
        titles.append(title(visitor));
    const QStringList details{text.snowballsDetail, text.openAtLoginDetail, text.behindWindowsDetail,
        text.thingsBehindWindowsDetail, text.keepClearDetail, text.deeperSnowDetail, text.shakeSnowOffDetail,
        text.ploughTheDockDetail, text.ploughSnowmenDetail, text.visitorsDetail, text.oftenVisitsDetail,
        text.smoothMotionDetail, text.pauseOnBatteryDetail, text.pauseWhileGamingDetail};
    std::vector<Lettering> shown = RowLabel::lettering(base, titles, details);
    // The language button has its own size and weight, so it is not among the row labels' fonts.
    shown.push_back({LanguageButton::shownFont(base), {languageLabel(language)}});
    return shown;
}

PaneRow* GeneralPane::addRow(RowLabel* label, QWidget* control, bool last)
{
    // The row becomes the pane's child, and m_rows keeps the order in which rows were added, which
    // is also their order on screen.
    auto* row = new PaneRow(label, control, last, this);
    layout()->addWidget(row);
    m_rows.push_back(row);
    return row;
}

PaneRow* GeneralPane::addSwitchRow(
    const QString& title, const QString& detail, std::function<bool()> get, std::function<void(bool)> set, bool last)
{
    auto* control = new SettingsSwitch(title, std::move(get), std::move(set), m_tab.services().clock);
    // Registered here so that follow() refreshes it; switches made elsewhere have to be added by
    // hand.
    m_switches.push_back(control);
    // An empty detail becomes no detail at all; the visitor rows make use of this.
    return addRow(new RowLabel(title, detail.isEmpty() ? std::nullopt : std::optional(detail)), control, last);
}

SettingsSwitch* GeneralPane::switchFor(const QString& title) const
{
    // Compares with the accessible name, which is in the interface language. The first match wins,
    // and an unknown title gives null.
    const auto found = std::find_if(m_switches.begin(), m_switches.end(),
        [&](const SettingsSwitch* control) { return control->accessibleName() == title; });
    return found == m_switches.end() ? nullptr : *found;
}

QWidget* GeneralPane::languagePicker()
{
    m_languageButton = new LanguageButton(m_tab.services().settings.language(), this);
    // The menu is made at the first click, not with the pane, and opens with its corner at the
    // button's lower left.
    connect(m_languageButton, &QAbstractButton::clicked, this,
        [this] { languageMenu()->popup(m_languageButton->mapToGlobal(QPoint(0, m_languageButton->height()))); });
    return m_languageButton;
}

QMenu* GeneralPane::languageMenu()
{
    // Made once and then reused, so its actions are connected a single time.
    if (m_languageMenu)
        return m_languageMenu;
    AppSettings& settings = m_tab.services().settings;
    m_languageMenu = new QMenu(this);
    const QIcon checkmark = checkmarkIcon(m_languageMenu->palette().color(QPalette::Text));
    for (const Language language : allCases<Language>()) {
        QAction* item = m_languageMenu->addAction(languageLabel(language));
        const std::string_view code = caseName(language);
        // The length is passed along because a string_view need not end in a null character.
        item->setData(QString::fromLatin1(code.data(), qsizetype(code.size())));
        if (language == settings.language())
            item->setIcon(checkmark);
        AppSettings* store = &settings;
        connect(item, &QAction::triggered, this, [store, language] {
            // Picking the language already in use changes nothing and is not passed on.
            if (language != store->language())
                store->pickLanguage(language, u"settings"_s);
        });
    }
    return m_languageMenu;
}

QWidget* GeneralPane::launchSwitch()
{
    SettingsState& state = m_tab.state();
    auto* control = new SettingsSwitch(
        settingsTexts().openAtLogin, [&state] { return state.atLogin; }, [this](bool on) { switchLaunchAtLogin(on); },
        m_tab.services().clock);
    // This switch does not come from addSwitchRow(), so it is registered here. It reads the tab's
    // state, not the settings.
    m_switches.push_back(control);
    return control;
}

void GeneralPane::switchLaunchAtLogin(bool on)
{
    MainWindowShell& shell = m_tab.services().shell;
    SettingsState& state = m_tab.state();
    const MainWindowShell::LoginResult result = shell.setLaunchAtLogin(on);
    // Asked again after the attempt, because the system may not have done what was wanted; the
    // state then holds what is really in force.
    state.atLogin = shell.launchAtLogin();
    switch (result) {
    case MainWindowShell::LoginResult::matches:
        state.atLoginNote.reset();
        // Counted only when the result matches the request; the other two outcomes leave a note or
        // none, but no event.
        m_tab.services().events.trackToggle(u"launch at login"_s, state.atLogin);
        break;
    case MainWindowShell::LoginResult::notInstalled:
        state.atLoginNote = settingsTexts().openAtLoginMove;
        break;
    case MainWindowShell::LoginResult::failed:
        // Approval is a matter of turning the launch on, so a failed attempt to turn it off shows
        // no note.
        state.atLoginNote = on ? std::optional(settingsTexts().openAtLoginApprove) : std::nullopt;
        break;
    }
    // Set directly, since this method does not go through follow().
    m_launchLabel->setNote(state.atLoginNote);
}

QWidget* GeneralPane::visitorsControl()
{
    AppSettings* store = &m_tab.services().settings;
    auto* control = new QWidget(this);
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(visitorsSpacing);
    auto* disclosure = new Disclosure(m_tab.services().clock, control);
    disclosure->setAccessibleName(settingsTexts().visitors);
    // Held through a plainer type, as Disclosure is known only in this file; follow() casts it
    // back.
    m_disclosure = disclosure;
    connect(disclosure, &QAbstractButton::clicked, this, [this] {
        bool& open = m_tab.state().visitorsOpen;
        // The label depends on the old value, so it has to be written before the flip below.
        lastClickLabel() = open ? u"visitors list closed"_s : u"visitors list opened"_s;
        open = !open;
        // Flipping the flag sends no signal, so the rows and the chevron are updated from here.
        follow();
    });
    row->addWidget(disclosure, 0, Qt::AlignVCenter);
    UsageEvents* events = &m_tab.services().events;
    auto* master = new SettingsSwitch(
        settingsTexts().visitors,
        [store] {
            // The master switch is off only when all visitors are away: with one of them still
            // coming it shows on.
            VisitorSet all;
            for (const Visitor visitor : allVisitors)
                all.insert(visitor);
            return store->visitorsAway() != all;
        },
        [store, events](bool on) {
            events->trackToggle(u"visitors"_s, on);
            // Turning it on writes an empty set, so all visitors come; turning it off puts all of
            // them in the set. Either way the choices made in the single rows are replaced.
            VisitorSet away;
            if (!on) {
                for (const Visitor visitor : allVisitors)
                    away.insert(visitor);
            }
            store->setVisitorsAway(away);
        },
        m_tab.services().clock, control);
    // Registered so that switching a single visitor also updates the master switch.
    m_switches.push_back(master);
    row->addWidget(master, 0, Qt::AlignVCenter);
    return control;
}

void GeneralPane::follow()
{
    const AppSettings& settings = m_tab.services().settings;
    const SettingsState& state = m_tab.state();
    for (SettingsSwitch* control : m_switches)
        control->follow();
    m_launchLabel->setNote(state.atLoginNote);
    static_cast<Disclosure*>(m_disclosure)->setOpen(state.visitorsOpen);
    for (PaneRow* row : m_visitorRows)
        row->setVisible(state.visitorsOpen);
    // The row stays visible while the setting is on, even on a slower screen, so that it can still
    // be turned off there.
    m_smoothRow->setVisible(settings.smoothMotion() || m_tab.environment().fastScreen());
}

} // namespace nivola::windows
