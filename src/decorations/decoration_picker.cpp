/*
 * Lays out, paints and handles the widget from which decorations are hung: a header, the row for
 * the tree, a grid of tiles and a footer. Every rectangle is computed on demand from the current
 * texts and constants, and painting, hovering and clicking share the same functions, so they agree
 * on where things are. Pointer moves only set the targets of springs; the ticker then steps these
 * and asks for repaints until they settle. The number of hung decorations decides whether tiles
 * are dimmed and whether the footer has its button.
 */
#include "decorations/decoration_picker.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "decorations/decoration_icons.h"
#include "decorations/decorations.h"
#include "decorations/layer.h"
#include "kit/fitted_text.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace nivola::decorations {

namespace {

constexpr int headerSpacing = 4;
constexpr int footerHeight = 24;
constexpr double cellCornerRadius = 12;
// Fills are opacities of white: a background goes from 0.05 at rest to 0.12 under the pointer.
constexpr double hoverFill = 0.12;
constexpr double restFill = 0.05;
constexpr QSizeF iconBox{70, 50};
constexpr QSizeF treePictureBox{56, 62};
constexpr double hoveredTreeScale = 1.08;
constexpr double iconGrowth = 1.1;
constexpr int nameHeight = 26;
constexpr double nameSize = 10.5;
constexpr double nameShrink = 0.8;
constexpr double nameInset = 2;
constexpr int tileGap = 5;
constexpr int buttonHeight = 22;
constexpr int buttonPadding = 10;

const QColor textColour(255, 255, 255);
const QColor secondaryColour(255, 255, 255, 150);

// The system font at a size in points, which on the desktop are logical pixels.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal)
{
    // Pixel sizes are whole numbers, so a size such as 10.5 is rounded, here to 11.
    QFont result;
    result.setPixelSize(int(std::lround(points)));
    result.setWeight(weight);
    return result;
}

// Looked up on each call rather than kept, so the texts follow the current language.
const Strings::Decor& texts()
{
    return strings(currentLanguage()).decor;
}

// `hover`: 0 at rest, 1 under the pointer.
void fillBackground(QPainter& painter, const QRectF& rect, double hover)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, cellCornerRadius, cellCornerRadius);
    // The clamp keeps a spring that overshoots its target from pushing the fill outside its two
    // ends. Halfway, at 0.5, the fill is 0.085.
    const double fill = restFill + (hoverFill - restFill) * std::clamp(hover, 0.0, 1.0);
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(fill)));
}

// Gives the height of the whole wrapped text, not of one line; the 10000 is simply more room than
// the text needs.
int lineHeight(const QString& text, const QFont& font, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height();
}

} // namespace

// Each kind has its own spring, found by the enum's value, so a tile can shrink back while another
// grows.
DecorationPicker::DecorationPicker(
    Decorations& decorations, Clock& clock, std::function<void()> closePicker, QImage treeIcon, QWidget* parent)
    : QWidget(parent)
    , m_decorations(decorations)
    , m_closePicker(std::move(closePicker))
    , m_treeIcon(std::move(treeIcon))
    , m_tileHover(allCases<Decoration>().size(), Spring(hoverResponse, hoverDamping))
    , m_treeHover(hoverResponse, hoverDamping)
    , m_ticker(clock, [this](double seconds) { return stepHover(seconds); })
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    connect(&decorations, &Decorations::countChanged, this, [this] {
        // A full screen's tiles stop growing.
        aimHover();
        update();
    });
    // The size is fixed here, from the texts as they are at construction.
    setFixedSize(sizeHint());
}

double DecorationPicker::tileGrowth(Decoration kind) const
{
    // A spring value of 0.5 gives a scale of 1.05. The value isn't clamped, so an overshoot shows
    // in the picture's size though not in its background.
    return 1 + (iconGrowth - 1) * m_tileHover.at(std::size_t(kind)).value();
}

double DecorationPicker::treeGrowth() const
{
    return 1 + (hoveredTreeScale - 1) * m_treeHover.value();
}

// Sets only where the springs are heading and wakes the ticker; the values themselves change in
// stepHover.
void DecorationPicker::aimHover()
{
    for (const Decoration kind : allCases<Decoration>())
        m_tileHover.at(std::size_t(kind)).setTarget(m_hovered == kind && !full() ? 1 : 0);
    m_treeHover.setTarget(m_treeHovered ? 1 : 0);
    m_ticker.wake();
}

// Advances the springs by the time passed and returns whether any is still moving, so one still
// spring doesn't end the motion of the others.
bool DecorationPicker::stepHover(double seconds)
{
    // Only what moves is drawn again.
    bool moving = false;
    const auto step = [&](Spring& spring, const QRectF& area) {
        if (spring.settled())
            return;
        spring.step(seconds);
        // The area is repainted even on the step that settles the spring, so its final state is
        // shown. Rounding outward covers fractional edges.
        update(area.toAlignedRect());
        moving = moving || !spring.settled();
    };
    for (const Decoration kind : allCases<Decoration>())
        step(m_tileHover.at(std::size_t(kind)), tileRect(kind));
    step(m_treeHover, treeRowRect());
    return moving;
}

// Measures with the same fonts and width that paintEvent uses for the title and line; a change to
// one must be made in the other, or the rows below will no longer fit the header.
int DecorationPicker::headerHeight() const
{
    const int textWidth = width - 2 * inset;
    return lineHeight(texts().title, systemFont(15, QFont::Bold), textWidth) + headerSpacing
        + lineHeight(texts().line, systemFont(12), textWidth);
}

double DecorationPicker::gridTop() const
{
    return inset + headerHeight() + spacing + treeRowSize.height() + spacing;
}

double DecorationPicker::footerTop() const
{
    // Rounds up so that a part-filled last row counts: 24 kinds in five columns would take 28 / 5
    // = 5 rows. There is one gap fewer than there are rows.
    const int rows = (int(allCases<Decoration>().size()) + columns - 1) / columns;
    return gridTop() + rows * tileSize.height() + (rows - 1) * tileSpacing + spacing;
}

QSize DecorationPicker::sizeHint() const
{
    return {width, int(std::ceil(footerTop() + footerHeight + inset))};
}

QRectF DecorationPicker::tileRect(Decoration kind) const
{
    // Tiles fill row by row in case order. With five columns, index 7 would land in column 2 of
    // row 1, both counted from 0.
    const int index = int(kind);
    const int column = index % columns;
    const int row = index / columns;
    return {double(inset + column * (tileSize.width() + tileSpacing)),
        gridTop() + row * (tileSize.height() + tileSpacing), double(tileSize.width()), double(tileSize.height())};
}

QRectF DecorationPicker::treeRowRect() const
{
    return {double(inset), double(inset + headerHeight() + spacing), double(treeRowSize.width()),
        double(treeRowSize.height())};
}

QRectF DecorationPicker::takeAllDownRect() const
{
    // The empty rectangle contains no point, so with nothing hung the button is neither painted
    // nor clickable.
    if (m_decorations.count() == 0)
        return {};
    // The button grows leftward with its text from a fixed right edge. The font must match the
    // footer's, which the label is drawn in.
    const double textWidth = QFontMetricsF(systemFont(11)).horizontalAdvance(texts().takeAllDown);
    const double buttonWidth = textWidth + 2 * buttonPadding;
    return {width - inset - buttonWidth, footerTop() + (footerHeight - buttonHeight) / 2.0, buttonWidth,
        double(buttonHeight)};
}

QRectF DecorationPicker::nameBox(Decoration kind) const
{
    const QRectF tile = tileRect(kind);
    // The picture, gap and name are centred in the tile as one block. paintTile repeats this sum
    // for the picture, so the two must change together.
    const double iconsTop = tile.top() + (tile.height() - iconBox.height() - tileGap - nameHeight) / 2;
    return {tile.left() + nameInset, iconsTop + iconBox.height() + tileGap, tile.width() - 2 * nameInset,
        double(nameHeight)};
}

FittedText DecorationPicker::nameOf(Decoration kind) const
{
    // Two lines at most, then smaller.
    return fitText(displayName(kind, currentLanguage()), systemFont(nameSize, QFont::Medium), nameBox(kind).width(),
        {.lines = 2, .floor = nameShrink, .wrapFirst = true});
}

bool DecorationPicker::full() const
{
    // Taking "at least" rather than "equal" keeps the tiles disabled even if the count is above
    // the limit.
    return m_decorations.count() >= Decorations::limit;
}

QString DecorationPicker::countLine() const
{
    return full() ? texts().full : texts().count(m_decorations.count(), Decorations::limit);
}

void DecorationPicker::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int textWidth = width - 2 * inset;
    painter.setPen(textColour);
    painter.setFont(systemFont(15, QFont::Bold));
    const int titleHeight = lineHeight(texts().title, painter.font(), textWidth);
    painter.drawText(QRect(inset, inset, textWidth, titleHeight), Qt::TextWordWrap, texts().title);
    painter.setPen(secondaryColour);
    painter.setFont(systemFont(12));
    painter.drawText(
        QRect(inset, inset + titleHeight + headerSpacing, textWidth, 1000), Qt::TextWordWrap, texts().line);

    paintTreeRow(painter);
    for (const Decoration kind : allCases<Decoration>())
        paintTile(painter, kind);
    paintFooter(painter);
}

void DecorationPicker::paintTreeRow(QPainter& painter) const
{
    const QRectF row = treeRowRect();
    fillBackground(painter, row, m_treeHover.value());
    const QRectF tree(row.left() + 12, row.center().y() - treePictureBox.height() / 2, treePictureBox.width(),
        treePictureBox.height());
    const QImage& picture = m_treeIcon;
    // Works in points, so an image with two pixels per point isn't taken for one twice as large.
    // It is fitted at rest first and then grown, so the hovered picture may exceed its box.
    QSizeF fitted = picture.deviceIndependentSize().scaled(treePictureBox, Qt::KeepAspectRatio);
    fitted *= treeGrowth();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(tree.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), picture);
    painter.restore();
    const QRectF text = row.adjusted(12 + treePictureBox.width() + 12, 12, -12, -12);
    painter.setPen(textColour);
    painter.setFont(systemFont(13, QFont::DemiBold));
    // The title's wrapped height places the second text 3 points below it, however many lines the
    // title takes.
    const int treeHeight = lineHeight(texts().tree, painter.font(), int(text.width()));
    painter.drawText(text, Qt::TextWordWrap, texts().tree);
    painter.setPen(secondaryColour);
    painter.setFont(systemFont(11));
    painter.drawText(text.adjusted(0, treeHeight + 3, 0, 0), Qt::TextWordWrap, texts().treeLine);
}

void DecorationPicker::paintTile(QPainter& painter, Decoration kind) const
{
    const QRectF tile = tileRect(kind);
    painter.save();
    // The opacity dims background, picture and name alike, and the restore at the end keeps it
    // from reaching the next tile.
    painter.setOpacity(full() ? disabledOpacity : 1);
    fillBackground(painter, tile, m_tileHover.at(std::size_t(kind)).value());

    const QImage& icon = DecorationIcons::icon(kind);
    const double iconsTop = tile.top() + (tile.height() - iconBox.height() - tileGap - nameHeight) / 2;
    const QRectF box(tile.center().x() - iconBox.width() / 2, iconsTop, iconBox.width(), iconBox.height());
    if (!icon.isNull()) {
        const QSizeF natural = icon.deviceIndependentSize();
        // A picture of 52 × 112 is limited by the box's height: it becomes about 23 × 50 at rest
        // and a tenth larger when fully grown, about the same centre.
        const QSizeF fitted = natural.scaled(iconBox, Qt::KeepAspectRatio) * tileGrowth(kind);
        painter.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), icon);
    }
    painter.setPen(textColour);
    drawFittedText(painter, nameBox(kind), nameOf(kind));
    painter.restore();
}

void DecorationPicker::paintFooter(QPainter& painter) const
{
    const QRectF button = takeAllDownRect();
    // Without the button the text has the full inner width; with it, the text stops 8 points
    // short.
    const double lineWidth = (button.isEmpty() ? width - 2 * inset : button.left() - inset - 8);
    painter.setPen(secondaryColour);
    painter.setFont(systemFont(11));
    painter.drawText(
        QRectF(inset, footerTop(), lineWidth, footerHeight), Qt::AlignVCenter | Qt::TextWordWrap, countLine());
    if (button.isEmpty())
        return;
    QPainterPath shape;
    shape.addRoundedRect(button, 6, 6);
    painter.fillPath(shape, QColor(255, 255, 255, 40));
    painter.setPen(textColour);
    painter.drawText(button, Qt::AlignCenter, texts().takeAllDown);
}

void DecorationPicker::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // Stays empty when the pointer is in a gap between tiles, so that no tile grows.
    std::optional<Decoration> hovered;
    for (const Decoration kind : allCases<Decoration>()) {
        if (tileRect(kind).contains(at))
            hovered = kind;
    }
    const bool treeHovered = treeRowRect().contains(at);
    // Moves within the same tile or row end here and don't wake the ticker.
    if (hovered == m_hovered && treeHovered == m_treeHovered)
        return;
    m_hovered = hovered;
    m_treeHovered = treeHovered;
    aimHover();
}

void DecorationPicker::leaveEvent(QEvent* /*event*/)
{
    m_hovered.reset();
    m_treeHovered = false;
    aimHover();
}

// Clicks act on release, by the point where the button is let go. Only the tree's row closes the
// picker; after adding or taking down it stays open for another choice.
void DecorationPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (treeRowRect().contains(at)) {
        lastClickLabel() = QStringLiteral("decoration christmas tree");
        // plantTree may be unset, and the picker then closes without planting anything.
        if (m_decorations.plantTree)
            m_decorations.plantTree();
        m_closePicker();
        return;
    }
    if (takeAllDownRect().contains(at)) {
        lastClickLabel() = QStringLiteral("take all decorations down");
        m_decorations.takeAllDown();
        return;
    }
    for (const Decoration kind : allCases<Decoration>()) {
        // On a full screen a click on a tile does nothing and leaves the last click's label as it
        // was.
        if (tileRect(kind).contains(at) && !full()) {
            lastClickLabel() = QStringLiteral("decoration ") + rawValue(kind);
            m_decorations.add(kind);
            return;
        }
    }
}

} // namespace nivola::decorations
