/*
 * Shows where the self-updater stands by swapping ready-made widgets in one right-aligned row. The
 * constructor builds them all and hides them; afterwards `setState` and `setAsked` store their
 * part of the input, `updateContent` turns state, problem and the asked flag into one content, and
 * `present` shows the widget for it. A click on the check button sets the flag and emits
 * `checkRequested`; `checkFinished` clears the flag after a delay, which takes the outcome of the
 * check away again. Messages are drawn by a label that cuts its text to the room it gets.
 */
#include "windows/update_button.h"

#include "core/language_choice.h"
#include "core/launch_info.h"
#include "core/service_addresses.h"
#include "core/usage_events.h"
#include "kit/kit_colours.h"
#include "kit/text_label.h"
#include "platform/case_names.h"
#include "platform/clock.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "windows/ghost_button.h"
#include "windows/layer.h"
#include "windows/small_button.h"
#include "windows/window_texts.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QSysInfo>
#include <QTextLayout>
#include <QUrlQuery>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int statusSize = 12; // px
constexpr int statusRowSpacing = 10;
constexpr int problemWidth = 260;
constexpr int revokedWidth = 280;
constexpr int revokedLines = 2;
constexpr int statusSymbolSide = 13;
constexpr int symbolSpacing = 5;
constexpr double solidFill = 0.92;
const QString ellipsis = QStringLiteral("\u2026");

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QColor secondary()
{
    return white(secondaryOpacity);
}

QColor darkText()
{
    return QColor::fromRgbF(0.07f, 0.1f, 0.2f);
}

// Two arrows chasing round a circle: check again.
void drawCircledArrows(QPainter& painter, const QRectF& box, const QColor& colour)
{
    // Every measure is a share of the box, so the symbol scales. The ring is drawn in by a whole
    // line width, which keeps the stroke and its round ends inside.
    const double line = box.width() * 0.13;
    const QRectF ring = box.adjusted(line, line, -line, -line);
    painter.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt takes sixteenths of a degree, counter-clockwise from three o'clock. The arcs cover 100 to
    // 250 and 280 to 430 degrees, which leaves two gaps of 30 degrees, and the heads sit at the
    // start of each arc.
    painter.drawArc(ring, 100 * 16, 150 * 16);
    painter.drawArc(ring, 280 * 16, 150 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double head = box.width() * 0.3;
    const QPointF centre = ring.center();
    const double radius = ring.width() / 2;
    for (const double angle : {100.0, 280.0}) {
        const double a = qDegreesToRadians(angle);
        // The sine is subtracted because y grows downwards on screen. At 90 degrees the tip would
        // lie at the top of the ring and `along` would be (1, 0), pointing right.
        const QPointF tip(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
        // The head points along the circle, the way the arc turns (clockwise on screen).
        const QPointF along(std::sin(a), std::cos(a));
        // At right angles to `along`, for the two back corners of the head.
        const QPointF across(along.y(), -along.x());
        const QPolygonF arrow{tip + along * head * 0.6, tip - along * head * 0.4 + across * head * 0.55,
            tip - along * head * 0.4 - across * head * 0.55};
        painter.drawPolygon(arrow);
    }
}

// An arrow rising out of a tray: the new version, ready.
void drawArrowUp(QPainter& painter, const QRectF& box, const QColor& colour)
{
    // Shares of the box again: the shaft stops at 0.68 of the height, which leaves a gap above the
    // tray line near the bottom.
    const double line = box.width() * 0.14;
    painter.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double x = box.center().x();
    painter.drawLine(QPointF(x, box.top() + line), QPointF(x, box.top() + box.height() * 0.68));
    painter.drawPolyline(QPolygonF{QPointF(x - box.width() * 0.28, box.top() + box.height() * 0.3),
        QPointF(x, box.top() + line), QPointF(x + box.width() * 0.28, box.top() + box.height() * 0.3)});
    painter.drawLine(QPointF(box.left() + line, box.bottom() - line), QPointF(box.right() - line, box.bottom() - line));
}

// A filled circle with a check mark cut out of it.
class CheckMark final : public QWidget {
public:
    explicit CheckMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(statusSymbolSide, statusSymbolSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = statusSymbolSide;
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, s, s));
        QPainterPath tick;
        tick.moveTo(0.28 * s, 0.52 * s);
        tick.lineTo(0.44 * s, 0.68 * s);
        tick.lineTo(0.73 * s, 0.35 * s);
        // The tick is turned into an outline and taken out of the circle, so the background shows
        // through it. The fill is translucent, so a tick painted on top could not open such a
        // hole.
        QPainterPathStroker stroker;
        stroker.setWidth(0.12 * s);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.fillPath(circle.subtracted(stroker.createStroke(tick)), secondary());
    }
};

// Text cut to a room: its lines, and whether it lost its end.
struct CutLines {
    QString text;
    bool cut = false;
};

// `text` in at most `lines` lines of `width` pixels, the last cut short with an ellipsis when the
// text goes on.
CutLines cutToLines(const QString& text, const QFont& font, int width, int lines)
{
    // The layout breaks the text at words; lines are taken from it until the text or the allowed
    // number runs out. `end` then tells how far the kept lines reach.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList kept;
    int lastStart = 0;
    int end = 0;
    bool tooWide = false; // a word longer than the line
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        end = line.textStart() + line.textLength();
        // Such a word can reach the end of the text and still not fit, so `end` alone would
        // wrongly report that everything shows.
        tooWide = tooWide || line.naturalTextWidth() > width;
        kept.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // With no line laid out, as when `lines` is 0, the text goes back whole and counts as uncut.
    if (kept.isEmpty())
        return {text, false};
    if (end >= text.size() && !tooWide)
        return {kept.join(u'\n'), false};
    // Elides all that is left from the last line's start, not just that line, so the ellipsis
    // falls where the room ends. If "one two three four" breaks into "one two" and "three" on two
    // lines, `end` is 14 of 18 and "three four" is what gets elided.
    kept.last() = QFontMetrics(font).elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, width);
    return {kept.join(u'\n'), true};
}

} // namespace

// A status line in the secondary colour on at most `lines` lines, right-aligned, as wide as it
// needs up to `widest` and narrower where the row has no more room: what no longer fits ends in
// "…" and shows whole in the tooltip.
class CutText final : public QWidget {
public:
    CutText(int lines, int widest, QWidget* parent)
        : QWidget(parent)
        , m_lines(lines)
        , m_widest(widest)
    {
        QFont font = QWidget::font();
        font.setPixelSize(statusSize);
        font.setWeight(QFont::Medium);
        setFont(font);
        // The layout may take width away, down to the minimum hint, but not stretch the label past
        // its size hint.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    const QString& text() const { return m_text; }
    void setText(const QString& text)
    {
        // The layout learns of the new hint, and the text is cut again at once, because a label
        // that keeps its size gets no resize event.
        m_text = text;
        updateGeometry();
        refresh();
    }

    QSize sizeHint() const override
    {
        // Rounded up, since a width of 80.3 cut to 80 would cost the text its end.
        const int width = std::min(m_widest, int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))));
        // The height follows the lines needed at the hinted width: one more than the line breaks,
        // so an empty text still takes one line.
        const int shownLines = int(cutToLines(m_text, font(), width, m_lines).text.count(u'\n')) + 1;
        return {width, shownLines * QFontMetrics(font()).lineSpacing()};
    }
    QSize minimumSizeHint() const override
    {
        // Narrow enough for the ellipsis alone, so the row can squeeze the message before anything
        // beside it.
        return {QFontMetrics(font()).horizontalAdvance(ellipsis), sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        refresh();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(secondary());
        painter.drawText(rect(), int(Qt::AlignRight | Qt::AlignVCenter), m_shown);
    }

private:
    void refresh()
    {
        // Cut to the width the layout really gave, which may be less than the hint. An empty
        // tooltip removes the one left from an earlier, longer text.
        const CutLines shown = cutToLines(m_text, font(), width(), m_lines);
        m_shown = shown.text;
        setToolTip(shown.cut ? m_text : QString());
        update();
    }

    int m_lines;
    int m_widest;
    QString m_text;
    QString m_shown;
};

UpdateContent updateContent(UpdateState state, UpdateProblem problem, bool asked)
{
    switch (state) {
    case UpdateState::ready:
        return UpdateContent::restartButton;
    case UpdateState::downloading:
        return UpdateContent::downloading;
    case UpdateState::checking:
        return asked ? UpdateContent::checking : UpdateContent::checkButton;
    case UpdateState::upToDate:
        return asked ? UpdateContent::upToDate : UpdateContent::checkButton;
    case UpdateState::failed:
        // Install and revoked problems show whether asked or not. An offline failure shows its
        // line while `asked` is true and turns back into the check button once that ends.
        switch (problem) {
        case UpdateProblem::install:
            return UpdateContent::installProblem;
        case UpdateProblem::revoked:
            return UpdateContent::revoked;
        case UpdateProblem::notInApplications:
        case UpdateProblem::packaged:
        case UpdateProblem::offline:
        case UpdateProblem::download:
            return asked ? UpdateContent::problemLine : UpdateContent::checkButton;
        }
        break;
    case UpdateState::idle:
        // A check that ended without publishing anything leaves nothing to show, asked or not.
        return UpdateContent::checkButton;
    }
    return UpdateContent::checkButton;
}

QString problemMessage(UpdateProblem problem)
{
    const Strings::Updates& updates = currentStrings().updates;
    switch (problem) {
    case UpdateProblem::notInApplications:
        return updates.notInApplications;
    case UpdateProblem::offline:
        return updates.offline;
    case UpdateProblem::download:
        return updates.downloadFailed;
    case UpdateProblem::install:
        return updates.installFailed;
    case UpdateProblem::revoked:
        return updates.revoked;
    case UpdateProblem::packaged:
        return updates.packaged;
    }
    // Reached only by a value outside the enum.
    return updates.downloadFailed;
}

QUrl downloadAddress(const QUrl& base, Language language)
{
    QUrl address = base;
    QString path = address.path();
    // Works with or without a closing slash: "/app" and "/app/" both give "/app/download", and an
    // empty path gives "/download". A query already in `base` is replaced below.
    if (!path.endsWith(u'/'))
        path += u'/';
    address.setPath(path + u"download"_s);
    QUrlQuery query;
    query.addQueryItem(u"lang"_s, rawValue(language));
    address.setQuery(query);
    return address;
}

QString supportMailBody(const QString& version, const QString& build)
{
    // All three values go in with one `arg` call, so a percent sign inside one of them is not
    // taken for a placeholder.
    return u"Nivola %1 (%2), %3\n\n"_s.arg(version, build, QSysInfo::prettyProductName());
}

UpdateButton::UpdateButton(Clock& clock, UsageEvents& events, std::function<QUrl()> webBase, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_events(events)
    , m_webBase(std::move(webBase))
{
    const Strings& strings = currentStrings();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch takes the spare room on the left and pushes the content to the right end.
    layout->addStretch();

    m_check = new GhostButton(strings.settings.checkForUpdates, this, &drawCircledArrows);
    connect(m_check, &QAbstractButton::clicked, this, [this] {
        // Set before the signal goes out, so that a state arriving while the signal is handled
        // already counts as asked for.
        setAsked(true);
        Q_EMIT checkRequested();
    });

    m_restart = new SmallButton(strings.settings.restartToUpdate, white(solidFill), darkText(), this, &drawArrowUp);
    connect(m_restart, &QAbstractButton::clicked, this, &UpdateButton::installRequested);

    // Shared by checking and downloading; `present` gives it its text.
    m_status = new CutText(1, QWIDGETSIZE_MAX, this);

    m_upToDate = new QWidget(this);
    auto* upToDate = new QHBoxLayout(m_upToDate);
    upToDate->setContentsMargins(0, 0, 0, 0);
    upToDate->setSpacing(symbolSpacing);
    upToDate->addWidget(new CheckMark(m_upToDate));
    auto* upToDateText = new CutText(1, QWIDGETSIZE_MAX, m_upToDate);
    upToDateText->setText(strings.settings.upToDate);
    upToDate->addWidget(upToDateText);

    m_problemLine = new CutText(1, problemWidth, this);

    m_installRow = new QWidget(this);
    auto* install = new QHBoxLayout(m_installRow);
    install->setContentsMargins(0, 0, 0, 0);
    install->setSpacing(statusRowSpacing);
    auto* installText = new CutText(1, QWIDGETSIZE_MAX, m_installRow);
    installText->setText(strings.updates.installFailed);
    install->addWidget(installText);
    // The way out stays whole; the message gives up its room first.
    m_download = new SmallButton(strings.updates.download, white(solidFill), darkText(), m_installRow);
    m_download->setMinimumWidth(m_download->sizeHint().width());
    install->addWidget(m_download);
    connect(m_download, &QAbstractButton::clicked, this, &UpdateButton::openDownloadPage);

    m_revokedRow = new QWidget(this);
    auto* revoked = new QHBoxLayout(m_revokedRow);
    revoked->setContentsMargins(0, 0, 0, 0);
    revoked->setSpacing(statusRowSpacing);
    auto* revokedText = new CutText(revokedLines, revokedWidth, m_revokedRow);
    revokedText->setText(strings.updates.revoked);
    revoked->addWidget(revokedText);
    // Without an address no button is made and `m_support` stays null. The click handler keeps its
    // own copy of the address, since the local one ends here.
    if (const QString address = supportMail(); !address.isEmpty()) {
        m_support = new SmallButton(strings.settings.contactSupport, white(solidFill), darkText(), m_revokedRow);
        // As with the download button, the message shrinks first.
        m_support->setMinimumWidth(m_support->sizeHint().width());
        revoked->addWidget(m_support);
        connect(m_support, &QAbstractButton::clicked, this, [this, address] {
            m_events.capture(u"support clicked"_s);
            QDesktopServices::openUrl(mailTo(address, mailSubject, supportMailBody(appVersion(), appBuild())));
        });
    }

    // The casts give the list one element type. Each widget starts hidden, and the `present` below
    // then shows the one for the initial content.
    for (QWidget* each :
        {static_cast<QWidget*>(m_check), static_cast<QWidget*>(m_restart), static_cast<QWidget*>(m_status), m_upToDate,
            static_cast<QWidget*>(m_problemLine), m_installRow, m_revokedRow}) {
        layout->addWidget(each, 0, Qt::AlignVCenter);
        each->hide();
    }
    present(m_content);
}

void UpdateButton::setState(UpdateState state, UpdateProblem problem)
{
    // Stored before `present` runs, because it reads `m_problem` for the message.
    m_state = state;
    m_problem = problem;
    present(updateContent(m_state, m_problem, m_asked));
}

// Nothing changes at first: the flag stays set for `resultSeconds`, so an outcome such as up to
// date can be read. When it clears, that outcome gives way to the check button, while a restart
// button or an install problem stays.
void UpdateButton::checkFinished()
{
    // Every check the user started ends its own wait, even when another started meanwhile.
    m_clock.after(resultSeconds, this, [this] { setAsked(false); });
}

void UpdateButton::setAsked(bool asked)
{
    m_asked = asked;
    present(updateContent(m_state, m_problem, m_asked));
}

QString UpdateButton::statusText() const
{
    // The install and revoked rows answer with their message alone, though a button may stand
    // beside it.
    switch (m_content) {
    case UpdateContent::checking:
    case UpdateContent::downloading:
        return m_status->text();
    case UpdateContent::upToDate:
        return currentStrings().settings.upToDate;
    case UpdateContent::problemLine:
        return problemMessage(m_problem);
    case UpdateContent::installProblem:
        return currentStrings().updates.installFailed;
    case UpdateContent::revoked:
        return currentStrings().updates.revoked;
    case UpdateContent::checkButton:
    case UpdateContent::restartButton:
        break;
    }
    return {};
}

void UpdateButton::present(UpdateContent content)
{
    const Strings& strings = currentStrings();
    // Only these two and the problem line change their text; the other rows got theirs in the
    // constructor.
    if (content == UpdateContent::checking)
        m_status->setText(strings.settings.checking);
    else if (content == UpdateContent::downloading)
        m_status->setText(strings.settings.downloadingUpdate);
    if (content == UpdateContent::problemLine) {
        m_problemLine->setText(problemMessage(m_problem));
    }
    // Each content makes exactly one of the seven widgets visible, so a new content needs a widget
    // here or the row goes blank.
    const bool status = content == UpdateContent::checking || content == UpdateContent::downloading;
    m_check->setVisible(content == UpdateContent::checkButton);
    m_restart->setVisible(content == UpdateContent::restartButton);
    m_status->setVisible(status);
    m_upToDate->setVisible(content == UpdateContent::upToDate);
    m_problemLine->setVisible(content == UpdateContent::problemLine);
    m_installRow->setVisible(content == UpdateContent::installProblem);
    m_revokedRow->setVisible(content == UpdateContent::revoked);
    m_content = content;
}

void UpdateButton::openDownloadPage()
{
    m_events.capture(u"update download clicked"_s);
    // The base is asked for at each click, so the page follows a change made after the button was
    // built.
    QDesktopServices::openUrl(downloadAddress(m_webBase(), currentLanguage()));
}

} // namespace nivola::windows
