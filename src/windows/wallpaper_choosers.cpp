/*
 * Offers the choices that belong to one wallpaper: a time of day and a resolution. Both choosers
 * open in a popup that places itself beside its anchor, draws its own rounded back and deletes
 * itself once hidden. The day chooser keeps no choice of its own; it reads the tab's picked
 * variant in `refresh` and sends clicks back through `pickDayPart`. The resolution button reads
 * its value from the setter's defaults, and `choose` writes there, repairs the desktop pictures
 * and refreshes. A capsule button and a download ring, painted by hand, round off the set.
 */
#include "windows/wallpaper_choosers.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "core/usage_events.h"
#include "kit/capsule_button.h"
#include "kit/chips.h"
#include "kit/kit_colours.h"
#include "kit/pane_symbols.h"
#include "kit/picture_tile.h"
#include "kit/section_title.h"
#include "kit/text_label.h"
#include "kit/toast.h"
#include "platform/case_names.h"
#include "platform/clock_fade.h"
#include "platform/defaults.h"
#include "platform/desk_window.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/day_part.h"
#include "wallpapers/desktop_picture_setter.h"
#include "windows/layer.h"
#include "windows/tab_page.h"
#include "windows/wallpaper_symbols.h"
#include "windows/wallpapers_tab.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

// Multiplies the fill's own alpha while the button is held down.
constexpr double pressedOpacity = 0.8;
constexpr int popupGap = 6; // between a chooser and what opened it
constexpr int headerSpacing = 2;
constexpr int headerGap = 12; // at least, before the header's button
constexpr int cellSpacing = 4;
constexpr int partNameSize = 11;
constexpr int headingSize = 13;
constexpr int lineSize = 11;
constexpr int symbolSize = 18;
constexpr int rowPadding = 10;
constexpr double rowRadius = 12;
constexpr double rowOpacity = 0.05;

// Looked up at each call, so texts read after a language change come in the new language.
const Strings::Home& texts()
{
    return strings(currentLanguage()).home;
}

QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

QColor secondary(const QWidget& widget)
{
    return withOpacity(widget.palette().color(QPalette::WindowText), secondaryOpacity);
}

// A symbol drawn at a fixed size.
class SymbolView final : public QWidget {
public:
    SymbolView(TileCapsule::Symbol symbol, int side, const QColor& colour, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_colour(colour)
    {
        setFixedSize(side, side);
        // Clicks pass through to whatever lies under the symbol.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_symbol(painter, QRectF(rect()), m_colour);
    }

private:
    TileCapsule::Symbol m_symbol;
    QColor m_colour;
};

QString resolutionName(Resolution resolution)
{
    // The raw value is both the key and the fallback, so a resolution without a translated name
    // still shows something.
    const QString value = rawValue(resolution);
    return texts().resolutions.value(value, value);
}

} // namespace

// TileCapsule

TileCapsule::TileCapsule(Symbol symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(text);
    setAccessibleName(text);
    QFont labelFont = font();
    labelFont.setPixelSize(textSize);
    labelFont.setWeight(QFont::DemiBold);
    setFont(labelFont);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TileCapsule::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

QColor TileCapsule::fill() const
{
    // Unmarked, a translucent black lets the picture behind show through.
    return m_marked ? accentBlue() : QColor::fromRgbF(0, 0, 0, float(veilOpacity));
}

QSize TileCapsule::sizeHint() const
{
    // The symbol is a square as high as a line of text. The parts added up here must match the
    // ones `paintEvent` lays out, or the text is cut at the hinted width.
    const QFontMetrics metrics = fontMetrics();
    const int symbol = metrics.height();
    // The advance is rounded down; a pixel more keeps the text whole.
    return {2 * padding + symbol + gap + metrics.horizontalAdvance(text()) + 1 + gap + chevronSize, capsuleHeight};
}

bool TileCapsule::hitButton(const QPoint& position) const
{
    // The corners outside the rounded ends take no click; the half pixel tests the centre of the
    // pixel.
    return capsulePath(rect()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void TileCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor back = fill();
    // A share of the fill's own alpha, so both fills dim alike: 0.5 becomes 0.4.
    if (isDown())
        back.setAlphaF(back.alphaF() * float(pressedOpacity));
    painter.fillPath(capsulePath(rect()), back);
    const QFontMetrics metrics = fontMetrics();
    const int symbol = metrics.height();
    const double middle = height() / 2.0;
    m_symbol(painter, QRectF(padding, middle - symbol / 2.0, symbol, symbol), Qt::white);
    painter.setPen(Qt::white);
    const int textLeft = padding + symbol + gap;
    // At the hinted width a text with an advance of 40 gets 42 pixels, one from the hint and one
    // borrowed from the gap. The lower bound keeps a very narrow button from giving a negative
    // width.
    const int textWidth = std::max(0, width() - textLeft - gap - chevronSize - padding + 1);
    painter.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(text(), Qt::ElideRight, textWidth));
    drawChevronDown(painter,
        QRectF(width() - padding - chevronSize, middle - chevronSize / 2.0, chevronSize, chevronSize), Qt::white);
}

// DownloadRing

DownloadRing::DownloadRing(Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The fade runs from 0 to 1 and is mapped onto the way from `m_easedFrom` to `m_fraction`.
    // Going from 0.2 to 0.6, half the progress eases to 0.875, so the ring shows 0.55.
    m_ease = std::make_unique<ClockFade>(clock, [this](double progress) {
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
        m_shown = m_easedFrom + (m_fraction - m_easedFrom) * eased;
        update();
    });
}

// Defined here, where `ClockFade` is a complete type, as the `unique_ptr` needs in order to delete
// it.
DownloadRing::~DownloadRing() = default;

void DownloadRing::setFraction(double fraction)
{
    // Clamped before the comparison, so repeated values past the end count as the same and start
    // no new fade.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    // A new fade starts from what shows now, even in the middle of an earlier one, so the arc does
    // not jump. Both values must be set before `start`, since the callback reads them.
    m_easedFrom = m_shown;
    // Hidden, it stands where it will be shown.
    m_ease->start(0, 1, isVisible() ? easeSeconds : 0);
}

double DownloadRing::arc() const
{
    // Answers for the fraction that was set, not for the eased one on screen. The least arc keeps
    // the ring visible at 0.
    return std::max(m_fraction, leastArc);
}

QSize DownloadRing::sizeHint() const
{
    // As large as the picture it veils.
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

void DownloadRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath veil;
    veil.addRoundedRect(QRectF(rect()), PictureTile::cornerRadius, PictureTile::cornerRadius);
    painter.fillPath(veil, QColor::fromRgbF(0, 0, 0, float(veilOpacity)));
    const QRectF circle(
        QPointF(width() / 2.0 - diameter / 2, height() / 2.0 - diameter / 2), QSizeF(diameter, diameter));
    painter.setPen(QPen(withOpacity(Qt::white, trackOpacity), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    painter.setPen(QPen(Qt::white, lineWidth, Qt::SolidLine, Qt::RoundCap));
    // From the top, clockwise: Qt counts angles counter-clockwise in sixteenths of a degree.
    const double shown = std::max(m_shown, leastArc);
    // A quarter gives a span of -1440 sixteenths; the minus makes it run clockwise.
    painter.drawArc(circle, 90 * 16, -int(std::lround(shown * 360 * 16)));
}

// ChooserPopup

ChooserPopup::ChooserPopup(QWidget* anchor)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_anchor(anchor)
{
    // Leaves the corners outside the rounded back unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    // The popup goes away on its own after closing, so a plain pointer kept to it would dangle.
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChooserPopup::showAbove()
{
    // The size must be final before the placing below, which counts with width and height.
    adjustSize();
    // Its size hint lays the chips out on one line; at its width they may take two.
    if (layout() && layout()->hasHeightForWidth())
        resize(width(), layout()->totalHeightForWidth(width()));
    if (m_anchor) {
        // Centred over the anchor's top edge: with that point at (500, 300), a popup of 200 by 100
        // goes to (400, 194), the gap of 6 included.
        const QPoint anchorTop = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2, 0));
        QPoint place(anchorTop.x() - width() / 2, anchorTop.y() - height() - popupGap);
        const QScreen* screen = m_anchor->screen();
        if (screen) {
            const QRect room = screen->availableGeometry();
            // The inner maximum covers a popup wider than the screen: the upper bound would fall
            // below the lower one, which `std::clamp` does not allow. Such a popup starts at the
            // left edge.
            place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - width())));
            // Where there is no room above, it opens below.
            if (place.y() < room.top())
                place.setY(m_anchor->mapToGlobal(QPoint(0, m_anchor->height())).y() + popupGap);
        }
        move(place);
    }
    show();
}

void ChooserPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    // The half pixel puts the one-pixel outline on whole pixels and inside the widget.
    back.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Opaque: the tab behind never shows through.
    painter.fillPath(back, palette().color(QPalette::Window));
    painter.setPen(QPen(withOpacity(palette().color(QPalette::WindowText), 0.12), 1));
    painter.drawPath(back);
}

void ChooserPopup::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Sizes set while hidden are skipped in `resizeEvent`, so the mask is brought up to date here.
    cutCorners();
}

void ChooserPopup::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (isVisible())
        cutCorners();
}

void ChooserPopup::cutCorners()
{
    // A see-through corner shows black without a compositor.
    if (compositingNow()) {
        // Drops a mask left from a time without compositing, which would cut the smooth edges
        // hard.
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void ChooserPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Sent while the popup still exists. The `close` after it makes a popup that was merely hidden
    // go the same way, so that it gets deleted too.
    Q_EMIT closed();
    close();
}

// DayTimes

DayTimes::DayTimes(WallpapersTab& tab, Paper paper, QWidget* anchor)
    : ChooserPopup(anchor)
    , m_tab(tab)
    , m_paper(std::move(paper))
{
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    column->addWidget(header());
    column->addWidget(new SectionTitle(texts().orPickATime, this));
    column->addWidget(grid());
    // Comes last, because it fills the line, the button holder and the tiles that `header` and
    // `grid` create.
    refresh();
}

QWidget* DayTimes::header()
{
    auto* card = faintCard(rowOpacity, rowRadius, this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    row->setSpacing(rowPadding);
    row->addWidget(new SymbolView(&drawSunOverHorizon, symbolSize, accentBlue(), card), 0, Qt::AlignVCenter);

    // This local hides the function of the same name, which is why the calls below spell out
    // `windows::texts()`.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(headerSpacing);
    texts->addWidget(textLabel(
        windows::texts().changesWithTheDay, headingSize, QFont::DemiBold, palette().color(QPalette::WindowText), card));
    auto* lineRow = new QHBoxLayout;
    lineRow->setSpacing(4);
    m_check = new SymbolView(&drawCheckBadge, lineSize + 1, accentBlue(), card);
    lineRow->addWidget(m_check, 0, Qt::AlignTop);
    m_line = textLabel(QString(), lineSize, QFont::Normal, secondary(*this), card);
    m_line->setWordWrap(true);
    lineRow->addWidget(m_line, 1);
    texts->addLayout(lineRow);
    row->addLayout(texts, 1);
    row->addSpacing(headerGap);

    // Keeps the button's place in the row, because `refresh` replaces the button itself each time.
    m_buttonHolder = new QWidget(card);
    auto* holder = new QHBoxLayout(m_buttonHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_buttonHolder, 0, Qt::AlignVCenter);
    return card;
}

QWidget* DayTimes::grid()
{
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(spacing);
    layout->setVerticalSpacing(spacing);
    // The normal-proportion day-long picture where the main screen takes normal pictures.
    const bool normal = m_tab.parts().setter.normalOnMain(m_paper);
    const QString picture = normal ? m_paper.normalDaylong.value_or(*m_paper.daylong) : *m_paper.daylong;
    int place = 0;
    for (const DayPart& part : dayParts) {
        const QString name = QString::fromLatin1(part.name);
        // The id joined to the part's name; `refresh` builds the same string to find the picked
        // tile, so the two must stay alike.
        const QString variant = m_paper.id + u'-' + name;
        auto* cell = new QWidget(box);
        cell->setFixedWidth(columnWidth);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(cellSpacing);
        auto* tile = new PictureTile(m_tab.thumbnails(), m_tab.clock(), cell);
        tile->setPicture(
            {picture, u"wallpaper "_s + variant, part.index, WallpapersTab::tileAspect, WallpapersTab::tileSide});
        tile->setAction([this, variant] { m_tab.pickDayPart(m_paper, variant); });
        column->addWidget(tile);
        // Its name, and under it the time it begins.
        column->addWidget(textLabel(windows::texts().times.value(name, name), partNameSize, QFont::Medium,
            palette().color(QPalette::WindowText), cell));
        QLabel* time = textLabel(startTime(part), partNameSize, QFont::Normal, secondary(*this), cell);
        column->addWidget(time);
        // Fills row by row: were there three columns, the fifth cell, place 4, would land in row
        // 1, column 1.
        layout->addWidget(cell, place / columns, place % columns);
        // Kept in the order of `dayParts`, since `refresh` finds a tile's part by its index.
        m_tiles.push_back(tile);
        m_times.push_back(time);
        ++place;
    }
    return box;
}

QString DayTimes::startTime(const DayPart& part)
{
    // The start counts minutes from midnight: 390 becomes 6:30, written the way the language
    // writes times.
    return titleLocale(currentLanguage()).toString(QTime(part.start / 60, part.start % 60), QLocale::ShortFormat);
}

bool DayTimes::followsDay() const
{
    // What is picked in the tab comes first; the last choice for the target counts only when
    // nothing is picked. With neither, the comparison is false.
    const std::optional<QString> choice = m_tab.picked() ? m_tab.picked() : m_tab.lastForTarget();
    return choice == m_paper.id + u"-day"_s;
}

void DayTimes::refresh()
{
    const bool follows = followsDay();
    m_check->setVisible(follows);
    m_line->setText(follows ? m_tab.dayPartLine() : texts().dayAndNightHelp);
    // A style sheet on the label would win over the font and palette set below, so it is cleared
    // first.
    m_line->setStyleSheet(QString());
    QFont font = m_line->font();
    font.setWeight(follows ? QFont::Medium : QFont::Normal);
    m_line->setFont(font);
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::WindowText, follows ? accentBlue() : secondary(*this));
    m_line->setPalette(palette);

    // The button's own click may be what changed the choice.
    if (m_button) {
        // Hidden at once but deleted later: this may be running inside that button's own `clicked`
        // signal, where deleting it directly would pull it from under its caller.
        m_button->hide();
        m_button->deleteLater();
    }
    if (follows) {
        m_button = new QuietButton(texts().turnOff, false, m_buttonHolder);
        connect(m_button, &QAbstractButton::clicked, this, [this] {
            // Turning off stays with the picture of the present hour: the part is read at the
            // click, not when the button was made.
            const DayPart& now = currentDayPart(m_tab.clock());
            m_tab.pickDayPart(m_paper, m_paper.id + u'-' + QString::fromLatin1(now.name));
        });
    } else {
        m_button = new WhiteButton(texts().turnOn, false, m_buttonHolder);
        connect(
            m_button, &QAbstractButton::clicked, this, [this] { m_tab.pickDayPart(m_paper, m_paper.id + u"-day"_s); });
    }
    m_buttonHolder->layout()->addWidget(m_button);

    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        // With nothing picked the comparison is false for every tile, so none is marked.
        const bool picked = m_tab.picked() == m_paper.id + u'-' + QString::fromLatin1(dayParts.at(i).name);
        if (m_tiles[i]->picked() != picked)
            m_tiles[i]->setPicked(picked);
    }
}

// ResolutionButton

ResolutionButton::ResolutionButton(WallpapersTab& tab, Paper paper, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_paper(std::move(paper))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_capsule = new TileCapsule(&drawAspectFrame, QString(), this);
    m_capsule->setToolTip(texts().resolutionHelp);
    row->addWidget(m_capsule);
    connect(m_capsule, &QAbstractButton::clicked, this, [this] {
        // Names the click by the wallpaper before the popup opens.
        lastClickLabel() = u"resolution "_s + m_paper.id;
        open();
    });
    refresh();
}

Resolution ResolutionButton::resolution() const
{
    // Read afresh each time and not kept here, so a change in the defaults shows at the next
    // `refresh`.
    return wallpapers::resolution(m_paper, m_tab.parts().setter.defaults());
}

void ResolutionButton::refresh()
{
    const Resolution now = resolution();
    m_capsule->setText(resolutionName(now));
    m_capsule->setAccessibleName(resolutionName(now));
    // Blue marks a choice that departs from automatic.
    m_capsule->setMarked(now != Resolution::automatic);
    // The new name may be longer or shorter, so the layout must ask for the size again.
    m_capsule->updateGeometry();
    if (m_chips) {
        const auto cases = allCases<Resolution>();
        // The chip's index is the case's place in `allCases`, the order in which `open` made the
        // labels.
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
    // One popup at a time; another click while it is there does nothing.
    if (m_popup)
        return;
    auto* popup = new ChooserPopup(m_capsule);
    popup->setFixedWidth(popupWidth);
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(
        ChooserPopup::padding, ChooserPopup::padding, ChooserPopup::padding, ChooserPopup::padding);
    column->setSpacing(10);
    column->addWidget(
        textLabel(texts().resolution, headingSize, QFont::DemiBold, palette().color(QPalette::WindowText), popup));
    QLabel* help = textLabel(texts().resolutionHelp, lineSize, QFont::Normal, secondary(*this), popup);
    help->setWordWrap(true);
    column->addWidget(help);
    QStringList labels;
    for (const Resolution each : allCases<Resolution>())
        labels.append(resolutionName(each));
    m_chips = new Chips(labels, m_tab.clock(), popup);
    // The way back from index to case, which holds as long as the labels come from the same list
    // in the same order.
    connect(
        m_chips, &Chips::picked, this, [this](int index) { choose(allCases<Resolution>().at(std::size_t(index))); });
    column->addWidget(m_chips);
    m_popup = popup;
    // Selects the chip of the current resolution before the popup is seen.
    refresh();
    popup->showAbove();
}

void ResolutionButton::choose(Resolution choice)
{
    // Read before the new value is stored, for the comparison and for the event's `from`. Picking
    // the current one again stores, repairs and reports nothing.
    const Resolution old = resolution();
    if (choice == old)
        return;
    DesktopPictureSetter& setter = m_tab.parts().setter;
    // Each wallpaper has a key of its own, so the choice leaves the others alone. It is stored
    // before `repair` and before `refresh`, which reads the defaults again.
    setter.defaults().setText(u"wallpaperResolution."_s + m_paper.id, rawValue(choice));
    const int changed = setter.repair(m_paper);
    // The toast appears only when `repair` reports a change; the event goes out either way, with
    // the count, which may be 0.
    if (changed > 0)
        m_tab.toast().show(texts().wallpaperSet);
    m_tab.events().capture(u"wallpaper resolution changed"_s,
        {{u"wallpaper"_s, m_paper.id}, {u"from"_s, rawValue(old)}, {u"to"_s, rawValue(choice)},
            {u"screens_changed"_s, changed}, {u"screen_kind"_s, setter.screenKind()}});
    refresh();
    m_tab.loadResolutions();
}

} // namespace nivola::windows
