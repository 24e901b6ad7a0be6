/*
 * Paints the avatars as cells of one widget, with `cellRect` as the geometry that painting,
 * hovering, clicks and tooltips share. Whether an avatar is locked is worked out from the player's
 * score at each use, while "New" compares with `m_seen`, read once at construction. Pointer moves
 * go through `setHovered` to the springs, which the ticker steps; a left release goes to
 * `clicked`, which calls the pick callback or shows the note and changes the grid's height.
 */
#include "play/avatar_grid.h"

#include "core/language_choice.h"
#include "game/avatars.h"
#include "kit/text_label.h"
#include "platform/defaults.h"
#include "play/layer.h"
#include "play/play_texts.h"
#include "play/player.h"
#include "play/player_symbols.h"
#include "texts/player_strings.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace nivola::play {

namespace {

constexpr int avatarTop = 4; // room above each avatar for its ring
constexpr int badgeReach = 8; // room at the sides for the "New" badges, which stand out of their cells
constexpr int labelGap = 3;
constexpr int labelHeight = 13;
constexpr int noteGap = 10;
constexpr int ringWidth = 3;
constexpr double lockedOpacity = 0.45;
constexpr double hoverResponse = 0.15;
constexpr double hoverDamping = 0.85;

// The avatars in the grid's order: one tier a row.
const std::vector<int>& order()
{
    // Flattened once, on first use. An avatar's position in this list decides its cell.
    static const std::vector<int> avatars = [] {
        std::vector<int> all;
        for (const auto& group : Avatars::avatarGroups())
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }();
    return avatars;
}

// Avatars 7 and 12 are both of tier 2. The rows come from `order()` instead, so its groups must
// agree with this remainder for a row to hold one tier.
int tierOf(int avatar)
{
    return avatar % 5;
}

} // namespace

// The members after `m_services` read from it, since the parameter has been moved from by then.
// `m_seen` is taken here, before `showEvent` stores the tier reached; otherwise no badge would be
// left to show.
AvatarGrid::AvatarGrid(Services services, int picked, int size, Pick pick, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_picked(picked)
    , m_size(size)
    , m_pick(std::move(pick))
    , m_seen(int(m_services.defaults.integer(Player::seenTierKey).value_or(0)))
    , m_noteLabel(kit::textLabel({}, 12, QFont::DemiBold, playerGold(), this))
    , m_ticker(m_services.clock, [this](double seconds) {
        bool moving = false;
        for (kit::Spring& scale : m_scales) {
            scale.step(seconds);
            moving = moving || !scale.settled();
        }
        // Repaints on the last step too, so the settled size is the one left on screen.
        update();
        return moving;
    })
{
    m_scales.assign(std::size_t(Avatars::count), kit::Spring(hoverResponse, hoverDamping, 1.0));
    m_noteLabel->setWordWrap(true);
    m_noteLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noteLabel->hide();
    // Without tracking, moves arrive only while a button is held, and hovering would not work.
    setMouseTracking(true);
    connect(&m_services.player, &Player::profileChanged, this, [this] { update(); });
    setFixedWidth(sizeHint().width());
    layOutNote();
}

void AvatarGrid::setPicked(int avatar)
{
    m_picked = avatar;
    update();
}

int AvatarGrid::cellHeight() const
{
    return avatarTop + m_size + labelGap + labelHeight;
}

int AvatarGrid::cellsHeight() const
{
    const int rows = Avatars::count / columns;
    return rows * cellHeight() + (rows - 1) * spacing;
}

// With a size of 40 a cell is 52 wide and 60 high: the width is 6 * 52 + 5 * 6 + 2 * 8 = 358, and
// five rows take 5 * 60 + 4 * 6 = 324. The note adds to the height only, so the width can be fixed
// once.
QSize AvatarGrid::sizeHint() const
{
    const int width = columns * cellWidth() + (columns - 1) * spacing + 2 * badgeReach;
    int height = cellsHeight();
    if (m_note)
        height += noteGap + m_noteLabel->heightForWidth(width);
    return {width, height};
}

// The avatar must be in `order()`. Index 13 there gives column 1 of row 2, both counted from 0.
QRect AvatarGrid::cellRect(int avatar) const
{
    const auto& avatars = order();
    const auto found = std::ranges::find(avatars, avatar);
    const int index = int(found - avatars.begin());
    const int column = index % columns;
    const int row = index / columns;
    return {badgeReach + column * (cellWidth() + spacing), row * (cellHeight() + spacing), cellWidth(), cellHeight()};
}

qint64 AvatarGrid::threshold(int avatar) const
{
    return Player::tierPoints[std::size_t(tierOf(avatar))];
}

bool AvatarGrid::isUnlocked(int avatar) const
{
    return m_services.player.avatarScore() >= threshold(avatar);
}

// With 1 seen, an unlocked avatar of tier 2 is new and one of tier 1 is not. With nothing stored
// `m_seen` is 0, so tier 0 carries no badge.
bool AvatarGrid::isNew(int avatar) const
{
    return isUnlocked(avatar) && m_seen < tierOf(avatar);
}

// A cell includes its label line and side room; the gaps between cells and the note below give
// nothing.
std::optional<int> AvatarGrid::avatarAt(QPoint position) const
{
    for (int avatar : order()) {
        if (cellRect(avatar).contains(position))
            return avatar;
    }
    return std::nullopt;
}

void AvatarGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Never lower: a score that fell does not make seen avatars new again.
    const qint64 stored = m_services.defaults.integer(Player::seenTierKey).value_or(0);
    const int reached = Player::avatarTier(m_services.player.avatarScore());
    // Stored 3 and reached 1 keeps 3. `m_seen` stays as it was, so the badges remain for as long
    // as this grid lives.
    m_services.defaults.setInteger(Player::seenTierKey, std::max<qint64>({stored, reached, 0}));
}

// Made on first use and kept, since a locked avatar is painted on every frame of a hover
// animation. A null picture has no rows to convert and is kept as well.
const QImage& AvatarGrid::greyPicture(int avatar)
{
    auto found = m_grey.find(avatar);
    if (found == m_grey.end()) {
        QImage grey = m_services.images ? m_services.images(avatar) : QImage();
        // The loop reads each pixel as a QRgb with plain alpha, which this format guarantees.
        grey = grey.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                const int level = qGray(line[x]);
                line[x] = qRgba(level, level, level, qAlpha(line[x]));
            }
        }
        found = m_grey.insert(avatar, grey);
    }
    return *found;
}

void AvatarGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PlayerStrings& own = playerTexts();
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    labelFont.setWeight(QFont::DemiBold);
    QFont badgeFont = font();
    badgeFont.setPixelSize(9);
    badgeFont.setWeight(QFont::Black);
    for (int avatar : order()) {
        const QRect cell = cellRect(avatar);
        const bool unlocked = isUnlocked(avatar);
        const double scale = m_scales[std::size_t(avatar)].value();
        // The picture grows about its centre while `cellRect` stays fixed, so the hover area does
        // not change with the animation.
        const QPointF centre(cell.center().x() + 0.5, cell.top() + avatarTop + m_size / 2.0);
        const double side = m_size * scale;
        const QRectF frame(centre.x() - side / 2, centre.y() - side / 2, side, side);

        painter.setOpacity(unlocked ? 1.0 : lockedOpacity);
        AvatarView::paint(painter, frame,
            unlocked ? (m_services.images ? m_services.images(avatar) : QImage()) : greyPicture(avatar));
        // Only the picture is faint; the ring, lock and points are drawn at full opacity.
        painter.setOpacity(1.0);

        QColor ring = Qt::transparent;
        if (avatar == m_picked)
            ring = pickedBlue();
        else if (unlocked && m_hovered == avatar)
            ring = QColor::fromRgbF(1, 1, 1, 0.5f);
        if (ring.alpha() > 0) {
            painter.setPen(QPen(ring, ringWidth));
            painter.setBrush(Qt::NoBrush);
            // The pen straddles its path, so half its width is added: a side of 40 gives a radius
            // of 21.5 and a ring from 20 to 23, just outside the picture.
            const double radius = side / 2 + ringWidth / 2.0;
            painter.drawEllipse(centre, radius, radius);
        }
        if (!unlocked) {
            const double badge = 0.36 * side;
            const QRectF lockBox(frame.right() - badge, frame.bottom() - badge, badge, badge);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.7f));
            painter.drawEllipse(lockBox);
            drawLock(painter, lockBox.adjusted(badge * 0.22, badge * 0.2, -badge * 0.22, -badge * 0.24), Qt::white);
        }
        if (isNew(avatar)) {
            painter.setFont(badgeFont);
            const QFontMetricsF metrics(badgeFont);
            const QSizeF badge(metrics.horizontalAdvance(own.newBadge) + 8, metrics.height() + 2);
            // The right end is fixed 6 past the picture, so a longer text grows to the left.
            const QRectF box(QPointF(frame.right() + 6 - badge.width(), frame.top() - 3), badge);
            painter.setPen(Qt::NoPen);
            painter.setBrush(playerGold());
            painter.drawRoundedRect(box, badge.height() / 2, badge.height() / 2);
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, own.newBadge);
        }
        // The points a locked tier needs; unlocked cells keep the line empty so rows line up.
        if (!unlocked) {
            const QRectF line(cell.left(), cell.top() + avatarTop + m_size + labelGap, cell.width(), labelHeight);
            const QString points = own.points(threshold(avatar));
            // Shrinks to 0.7 of its size before it is cut.
            QFont fitted = labelFont;
            const double wide = QFontMetricsF(labelFont).horizontalAdvance(points);
            // A text 60 wide in a cell of 52 is set at 8 pixels instead of 10; one 100 wide stops
            // at 7 and is then elided.
            if (wide > line.width())
                fitted.setPixelSize(std::max(7, int(labelFont.pixelSize() * std::max(0.7, line.width() / wide))));
            painter.setFont(fitted);
            painter.setPen(QColor::fromRgbF(1, 1, 1, 0.55f));
            painter.drawText(
                line, Qt::AlignCenter, QFontMetricsF(fitted).elidedText(points, Qt::ElideRight, line.width()));
        }
    }
}

void AvatarGrid::setHovered(std::optional<int> avatar)
{
    // Moves within one cell end here, without waking the ticker or repainting.
    if (avatar == m_hovered)
        return;
    if (m_hovered)
        m_scales[std::size_t(*m_hovered)].setTarget(1.0);
    m_hovered = avatar;
    if (m_hovered)
        m_scales[std::size_t(*m_hovered)].setTarget(hoverScale);
    m_ticker.wake();
    update();
}

void AvatarGrid::mousePressEvent(QMouseEvent* event)
{
    // The grid's own: a press here never reaches the panel behind it, which it would move.
    event->accept();
}

void AvatarGrid::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(avatarAt(event->position().toPoint()));
}

void AvatarGrid::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

void AvatarGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto avatar = avatarAt(event->position().toPoint()))
        clicked(*avatar);
}

bool AvatarGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto avatar = avatarAt(help->pos());
        if (avatar && !isUnlocked(*avatar)) {
            // The cell's rectangle makes the tip go away once the pointer leaves that cell.
            QToolTip::showText(help->globalPos(),
                playerTexts().needMore(threshold(*avatar) - m_services.player.avatarScore()), this, cellRect(*avatar));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void AvatarGrid::clicked(int avatar)
{
    if (isUnlocked(avatar)) {
        // The note goes first, so the callback finds the grid at its final height.
        m_note.reset();
        layOutNote();
        if (m_pick)
            m_pick(avatar);
        return;
    }
    m_note = playerTexts().needMore(threshold(avatar) - m_services.player.avatarScore());
    layOutNote();
}

// `m_note` must be set before the call. The label gets its text before the height is fixed,
// because `sizeHint` asks the label how high that text wraps.
void AvatarGrid::layOutNote()
{
    const int width = sizeHint().width();
    m_noteLabel->setVisible(m_note.has_value());
    if (m_note) {
        m_noteLabel->setText(*m_note);
        m_noteLabel->setGeometry(0, cellsHeight() + noteGap, width, m_noteLabel->heightForWidth(width));
    }
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

} // namespace nivola::play
