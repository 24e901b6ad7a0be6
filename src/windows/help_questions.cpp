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
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr double titleSize = 14.5;
constexpr int headerSpacing = 12;
constexpr int headerPadding = 14;
constexpr int chevronSize = 11;
constexpr int contentSpacing = 10;
constexpr int contentBottom = 16;
constexpr double hairlineOpacity = 0.12;
const QString otherId = u"other"_s;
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
        row->setSpacing(headerSpacing);
        QLabel* label = paneText(title, titleSize, QFont::Medium, 1.0, this);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        row->addSpacing(chevronSize);
        setAccessibleName(title);
    }

    void setOpen(bool open)
    {
        m_open = open;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() - chevronSize / 2.0, height() / 2.0);
        if (m_open)
            painter.rotate(180);
        const double half = chevronSize / 2.0;
        drawChevronDown(
            painter, QRectF(-half, -half, chevronSize, chevronSize), withOpacity(Qt::white, secondaryOpacity));
    }

private:
    bool m_open = false;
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
    DockAccess& dock, UsageEvents& events, MainWindowShell& shell, QWidget* parent)
    : QWidget(parent)
    , m_from(from)
    , m_open(open)
    , m_dock(dock)
    , m_events(events)
    , m_shell(shell)
{
    const HelpStrings& text = helpStrings(currentLanguage());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    addRow(u"covering"_s, text.covering, answer(text.coveringAnswer, nullptr));
    addRow(u"nothing"_s, text.nothing, answer(text.nothingAnswer, nullptr));
    m_dockAllowed = detailText(text.dockAllowed, nullptr);
    addRow(u"dock"_s, text.dock, answer(text.dockAnswer, m_dockAllowed));
    addRow(u"wallpaper"_s, text.wallpaper, answer(text.wallpaperAnswer, nullptr));
    addRow(u"sizes"_s, text.sizes, answer(text.sizesAnswer, nullptr));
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
    follow();
}

QWidget* HelpQuestions::answer(const QString& text, QWidget* action)
{
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, contentBottom);
    box->setSpacing(contentSpacing);
    box->addWidget(detailText(text, content));
    if (action)
        box->addWidget(action, 0, Qt::AlignLeft);
    return content;
}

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
    box->addWidget(content);
    layout()->addWidget(row);
    m_rows.push_back({id, header, content});
}

std::vector<QString> HelpQuestions::ids() const
{
    std::vector<QString> result;
    for (const Row& row : m_rows)
        result.push_back(row.id);
    return result;
}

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
    if (!event->spontaneous())
        m_events.capture(u"help opened"_s, {{u"from"_s, m_from}});
}

void HelpQuestions::toggle(const QString& id)
{
    m_open = m_open == id ? std::nullopt : std::optional(id);
    follow();
    if (m_open == id) {
        m_events.capture(id == otherId ? u"help other opened"_s : u"help question opened"_s,
            {{u"question"_s, id}, {u"from"_s, m_from}});
    }
}

void HelpQuestions::follow()
{
    for (const Row& row : m_rows) {
        const bool open = m_open == row.id;
        static_cast<QuestionHeader*>(row.header)->setOpen(open);
        row.content->setVisible(open);
    }
    m_dockAllowed->setVisible(m_dock.allowed());
}

} // namespace nivola::windows
