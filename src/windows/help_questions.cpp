/*
 * Shows questions as rows that unfold in place, driven by a single optional id that says which row
 * is open. A click reaches toggle(), which changes that id; follow() then turns it into a target
 * of 0 or 1 for each row's spring and wakes the ticker. On each tick the springs advance and
 * showOpenness() carries their values to the chevron, the fade and the answer's visibility. The
 * constructor must add the rows and the dock line before its first follow(), which touches them
 * all. Openings and download clicks are reported with the place the list is shown in.
 */
#include "windows/help_questions.h"

#include "core/language_choice.h"
#include "core/usage_events.h"
#include "kit/capsule_button.h"
#include "kit/kit_colours.h"
#include "kit/pane_symbols.h"
#include "texts/help_strings.h"
#include "windows/dock_access.h"
#include "windows/layer.h"
#include "windows/main_window_shell.h"
#include "windows/pane_row.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr double questionTitleSize = 14.5;
constexpr int questionHeaderSpacing = 12;
constexpr int headerPadding = 14;
constexpr int chevronSize = 11;
constexpr int contentSpacing = 10;
constexpr int contentBottom = 16;
constexpr double hairlineOpacity = 0.12;
constexpr double springResponse = 0.22;
constexpr double springDamping = 0.85;
constexpr double shownFrom = 0.01; // openness below which a closing answer is gone
const QString otherId = u"other"_s;
constexpr double settledOpen = 0.999;
const QString downloadPath = u"download/linux"_s;

// A question's header: its title and a chevron that turns over while the row is open.
class QuestionHeader final : public QAbstractButton {
public:
    QuestionHeader(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, headerPadding, 0, headerPadding);
        row->setSpacing(questionHeaderSpacing);
        QLabel* label = paneText(title, questionTitleSize, QFont::Medium, 1.0, this);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        // Keeps the title clear of the chevron, which is painted by hand and so takes no room in
        // the layout.
        row->addSpacing(chevronSize);
        setAccessibleName(title);
    }

    // 0 closed, 1 open: the chevron's half turn.
    void setOpenness(double openness)
    {
        m_openness = openness;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the chevron's centre so that the rotation turns it on the spot. In a
        // header 300 wide the centre is at x = 294.5, and an openness of 0.5 turns it by 90
        // degrees.
        painter.translate(width() - chevronSize / 2.0, height() / 2.0);
        painter.rotate(180 * m_openness);
        const double half = chevronSize / 2.0;
        drawChevronDown(
            painter, QRectF(-half, -half, chevronSize, chevronSize), withOpacity(Qt::white, secondaryOpacity));
    }

private:
    double m_openness = 0;
};

// A row of the list with its hairline along the top.
class QuestionRow final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(0, 0, width(), 1), withOpacity(Qt::white, hairlineOpacity));
    }
};

} // namespace

HelpQuestions::HelpQuestions(const QString& from, const std::optional<QString>& open, const Other& other,
    DockAccess& dock, UsageEvents& events, MainWindowShell& shell, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_from(from)
    , m_open(open)
    , m_dock(dock)
    , m_events(events)
    , m_shell(shell)
    , m_ticker(clock, [this](double seconds) {
        // Every row is stepped on each tick, not just the open one, since one row may still be
        // closing while another opens. The result is true while any spring is unsettled.
        bool moving = false;
        for (Row& row : m_rows) {
            row.openness.step(seconds);
            showOpenness(row);
            moving = moving || !row.openness.settled();
        }
        return moving;
    })
{
    const HelpStrings& text = helpStrings(currentLanguage());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    addRow(u"covering"_s, text.covering, answer(text.coveringAnswer, nullptr));
    addRow(u"nothing"_s, text.nothing, answer(text.nothingAnswer, nullptr));
    // Made even while the dock can't be read, because follow() shows or hides it without a null
    // check.
    m_dockAllowed = detailText(text.dockAllowed, nullptr);
    addRow(u"dock"_s, text.dock, answer(text.dockAnswer, m_dockAllowed));
    addRow(u"wallpaper"_s, text.wallpaper, answer(text.wallpaperAnswer, nullptr));
    addRow(u"sizes"_s, text.sizes, answer(text.sizesAnswer, nullptr));
    // With no web address `m_download` stays null, and answer() then adds the text alone.
    if (!m_shell.webBase().isEmpty()) {
        m_download = new QuietButton(text.downloadNewest, false);
        connect(m_download, &QAbstractButton::clicked, this, [this] {
            m_events.capture(u"help download clicked"_s, {{u"from"_s, m_from}});
            QDesktopServices::openUrl(m_shell.webBase().resolved(QUrl(downloadPath)));
        });
    }
    addRow(u"update"_s, text.update, answer(text.updateAnswer, m_download));
    if (other) {
        auto* content = new QWidget;
        auto* box = new QVBoxLayout(content);
        box->setContentsMargins(0, 0, 0, contentBottom);
        box->addWidget(other());
        addRow(otherId, text.other, content);
    }
    connect(&m_dock, &DockAccess::allowedChanged, this, &HelpQuestions::follow);
    // Sets the first state, as the signal reports only later changes. The list is not on screen
    // yet, so a row named by `open` starts fully open.
    follow();
}

// Builds an answer without a parent, which addRow() supplies. `action` may be null; otherwise the
// layout moves it into the answer, which then owns it.
QWidget* HelpQuestions::answer(const QString& text, QWidget* action)
{
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, contentBottom);
    box->setSpacing(contentSpacing);
    box->addWidget(detailText(text, content));
    // A line of text takes the answer's width to wrap in; a button keeps its own.
    if (qobject_cast<QLabel*>(action))
        box->addWidget(action);
    else if (action)
        box->addWidget(action, 0, Qt::AlignLeft);
    return content;
}

// Appends a row at the bottom, so the order of calls is the order on screen and in ids(). The
// list's own layout must already be set.
void HelpQuestions::addRow(const QString& id, const QString& title, QWidget* content)
{
    auto* row = new QuestionRow(this);
    auto* box = new QVBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* header = new QuestionHeader(title, row);
    connect(header, &QAbstractButton::clicked, this, [this, id] { toggle(id); });
    box->addWidget(header);
    content->setParent(row);
    // The content owns its effect, so the pointer kept in the row is good for as long as the
    // content lives.
    auto* fade = new QGraphicsOpacityEffect(content);
    content->setGraphicsEffect(fade);
    box->addWidget(content);
    layout()->addWidget(row);
    m_rows.push_back({id, header, content, fade, Spring(springResponse, springDamping)});
}

std::vector<QString> HelpQuestions::ids() const
{
    std::vector<QString> result;
    for (const Row& row : m_rows)
        result.push_back(row.id);
    return result;
}

// Null when no row has the id, as for "other" when the caller gave no content of its own.
QAbstractButton* HelpQuestions::header(const QString& id) const
{
    for (const Row& row : m_rows) {
        if (row.id == id)
            return row.header;
    }
    return nullptr;
}

QWidget* HelpQuestions::content(const QString& id) const
{
    for (const Row& row : m_rows) {
        if (row.id == id)
            return row.content;
    }
    return nullptr;
}

void HelpQuestions::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and don't count as opening the help.
    if (!event->spontaneous())
        m_events.capture(u"help opened"_s, {{u"from"_s, m_from}});
}

void HelpQuestions::toggle(const QString& id)
{
    // Clicking the open row closes it; clicking another moves the single open id there. With
    // "dock" open, "sizes" closes the dock row and opens its own, and a second click on "sizes"
    // leaves none open.
    m_open = m_open == id ? std::nullopt : std::optional(id);
    follow();
    // Only an opening is reported; after a closing click `m_open` is empty and matches no id.
    if (m_open == id) {
        m_events.capture(id == otherId ? u"help other opened"_s : u"help question opened"_s,
            {{u"question"_s, id}, {u"from"_s, m_from}});
    }
}

void HelpQuestions::follow()
{
    for (Row& row : m_rows) {
        // An empty `m_open` equals no id, so every row then heads for 0.
        const double target = m_open == row.id ? 1.0 : 0.0;
        // Before the list is on screen there is nothing to animate.
        if (isVisible())
            row.openness.setTarget(target);
        else
            row.openness.jump(target);
        showOpenness(row);
    }
    m_ticker.wake();
    m_dockAllowed->setVisible(m_dock.allowed());
}

void HelpQuestions::showOpenness(const Row& row)
{
    // Keeps the opacity and the half turn within range should the spring pass either end.
    const double openness = std::clamp(row.openness.value(), 0.0, 1.0);
    // The cast holds because addRow() is the one place that makes rows, and it gives each a
    // QuestionHeader.
    static_cast<QuestionHeader*>(row.header)->setOpenness(openness);
    row.fade->setOpacity(openness);
    // A settled answer draws itself: through the effect's picture, a form's text fields and
    // scrolling left it blank.
    row.fade->setEnabled(openness < settledOpen);
    // An answer takes its room at once when opened and gives it back once faded.
    row.content->setVisible(row.openness.target() > 0 || openness > shownFrom);
}

} // namespace nivola::windows
