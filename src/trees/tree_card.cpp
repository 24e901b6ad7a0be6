/*
 * Builds the card that edits a working copy of a tree's look. Size steps, topper and trim clicks
 * and surprise me all change m_look and end in edited, which tells the owner first and then brings
 * the widgets into line through showLook. The tiles are made once, in allCases order, and showLook
 * matches them to their cases by index, so both must keep that order. Close and chop change
 * nothing here; they only call the owner back.
 */
#include "trees/tree_card.h"

#include "core/language_choice.h"
#include "core/random_source.h"
#include "deskkit/card_glyph.h"
#include "deskkit/card_style.h"
#include "deskkit/card_window.h"
#include "deskkit/item_icons.h"
#include "deskkit/item_tile.h"
#include "deskkit/send_to_friend_row.h"
#include "kit/figure/canvas.h"
#include "kit/figure/gradient.h"
#include "kit/text_label.h"
#include "platform/case_names.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "trees/layer.h"
#include "trees/tree_art.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <cmath>

namespace nivola::trees {

using namespace Qt::StringLiterals;

namespace {

// tileLook works out the tiles' column width from this and gridSpacing, so the layout and the
// title measuring change together.
constexpr int padding = 16;
constexpr int rowSpacing = 11;
constexpr int stepSpacing = 8;
constexpr int gridSpacing = 6;
constexpr int topperColumns = 5;
constexpr int trimColumns = 4;
constexpr double headingSize = 15;
constexpr double labelSize = 12;
constexpr double sizeNameSize = 13;
constexpr int sizeNameWidth = 92;
constexpr double iconSide = 34;
constexpr std::int64_t smallestLevel = 0;
// showLook uses the level as an index into TreeLook::sizeNames(), so that list needs an entry for
// each level up to this one.
constexpr std::int64_t largestLevel = 5;

constexpr int bigButtonHeight = 26;
constexpr int bigButtonPadding = 11;
constexpr double bigButtonPressedFill = 0.8;
constexpr double bigButtonPressedScale = 0.95;
const QColor surpriseFill = QColor::fromRgbF(0.8F, 0.13F, 0.2F);
const QColor chopInk = QColor::fromRgbF(1.0F, 0.6F, 0.6F);
constexpr double chopFill = 0.10;

// A label-sized capsule button in its own fill and ink, shrinking a little while pressed.
class BigButton final : public QAbstractButton {
public:
    BigButton(const QString& text, QColor fill, QColor ink, QWidget* parent)
        : QAbstractButton(parent)
        , m_fill(fill)
        , m_ink(ink)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // Fixed both ways, so the stretch between the two buttons takes the spare width and
        // neither capsule grows.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Must use the same font as paintEvent, or the label would not fit its capsule. A label
        // 60.3 wide gives 60.3 + 22, rounded up to 83.
        const double label = QFontMetricsF(cardFont(labelSize, QFont::DemiBold)).horizontalAdvance(text());
        return {int(std::ceil(label + 2 * bigButtonPadding)), bigButtonHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        if (isDown()) {
            // Scales about the centre; without the two moves the button would shrink towards its
            // top-left corner. Only the painting shrinks, the clickable area stays.
            painter.translate(centre);
            painter.scale(bigButtonPressedScale, bigButtonPressedScale);
            painter.translate(-centre);
        }
        QColor fill = m_fill;
        // Multiplies the fill's own alpha, so a translucent fill stays translucent: 0.5 becomes
        // 0.4.
        if (isDown())
            fill.setAlphaF(fill.alphaF() * float(bigButtonPressedFill));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // A radius of half the height makes the ends full half circles, 13 at a height of 26.
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setPen(m_ink);
        painter.setFont(cardFont(labelSize, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fill;
    QColor m_ink;
};

void drawTopperIcon(Canvas& canvas, TreeTopper topper)
{
    // A topper stands on the origin, so the origin goes to the middle of the 34-point icon, 4
    // above its lower edge.
    canvas.translate(17, 4);
    TreeArt::drawTopper(canvas, topper, 15);
}

void drawLightsIcon(Canvas& canvas)
{
    // Shares of the icon's side with y up: the first bulb lands at 5.1, 21.08. The middle two sit
    // lower, like a sagging garland.
    constexpr std::array<QPointF, 4> bulbs{{{0.15, 0.62}, {0.38, 0.42}, {0.62, 0.42}, {0.85, 0.62}}};
    constexpr double glow = 9;
    constexpr double bulb = 6.4;
    for (std::size_t i = 0; i < bulbs.size(); ++i) {
        const QPointF at = bulbs.at(i) * iconSide;
        const QColor colour = TreeArt::bulbColours.at(i);
        QColor faint = colour;
        faint.setAlphaF(0.7F);
        // The same colour at zero alpha, so the glow fades out without shifting towards another
        // tone.
        QColor clear = colour;
        clear.setAlphaF(0);
        canvas.save();
        // Confines the gradient to the glow's square. The restore below lifts the clip, which
        // would otherwise cut off the next bulb.
        canvas.clipToRect(QRectF(at.x() - glow, at.y() - glow, 2 * glow, 2 * glow));
        canvas.drawRadialGradient({{0, faint}, {1, clear}}, {at, 0, at, glow});
        canvas.restore();
        canvas.setFillColor(colour);
        canvas.fillEllipse(QRectF(at.x() - bulb / 2, at.y() - bulb / 2, bulb, bulb));
    }
}

void drawTrimIcon(Canvas& canvas, TreeTrim trim)
{
    switch (trim) {
    case TreeTrim::tinsel:
        TreeArt::drawTinselIcon(canvas, iconSide);
        return;
    case TreeTrim::lights:
        drawLightsIcon(canvas);
        return;
    case TreeTrim::candy:
        // Trims hang from the origin, so it goes near the top of the icon, unlike a topper's.
        canvas.translate(17, 26);
        TreeArt::drawTrim(canvas, trim, 10, 0.1);
        return;
    default:
        canvas.translate(17, 30);
        TreeArt::drawTrim(canvas, trim, 12, 0.1);
        return;
    }
}

QString quip()
{
    const Strings::Tree& texts = strings(currentLanguage()).tree;
    const std::array quips{texts.quipProblem, texts.quipNobody, texts.quipResponsibly, texts.quipStop};
    // bounded gives 0 up to one less than the count, so the index is in range. The global
    // generator leaves the card's own random source to surprise alone.
    return quips.at(std::size_t(QRandomGenerator::global()->bounded(int(quips.size()))));
}

QLabel* sectionLabel(const QString& text, QWidget* parent)
{
    return textLabel(text, int(labelSize), QFont::Normal, cardInk(secondaryInk), parent);
}

template <typename E>
QString textValue(E value)
{
    return QString::fromUtf8(caseName(value));
}

// How the tiles of a grid of `columns` look: with room for two lines of title when one of the
// names of `items` needs them.
template <typename Items>
ItemTile::Look tileLook(const Items& items, int columns)
{
    ItemTile::Look look{
        .iconSide = iconSide, .hoverScale = 1.12, .spacing = 3, .paddingX = 0, .paddingY = 6, .titleFloor = 0.75};
    QStringList names;
    for (const auto item : items)
        names << title(item);
    // The width left after both margins and the gaps, shared out: a 300-point card with 5 columns
    // gives (300 - 32 - 24) / 5 = 48.8, floored to 48 so that titles are not measured wider than
    // their column.
    const double column = std::floor(double(CardWindow::width - 2 * padding - (columns - 1) * gridSpacing) / columns);
    // Comes last because the measuring reads the other fields of the look. All names of a grid are
    // measured together, so its tiles share one title height.
    look.titleRows = ItemTile::titleRows(names, look, column);
    return look;
}

} // namespace

QImage trimIcon(TreeTrim trim)
{
    // The prefix keeps a trim's key apart from that of a topper with the same name.
    return itemIcon(u"trim-"_s + textValue(trim), iconSide, [trim](Canvas& c) { drawTrimIcon(c, trim); });
}

// The quip is picked even when a line is given, because value_or evaluates its argument first; it
// is then dropped. The callbacks parameter is moved from here, so the body uses m_callbacks.
TreeCard::TreeCard(const TreeLook& look, const std::optional<QString>& line, TreeCards::Callbacks callbacks,
    RandomSource& random, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_callbacks(std::move(callbacks))
    , m_random(random)
    , m_clock(clock)
    , m_heading(line.value_or(quip()))
    , m_close(new CardGlyph(CardGlyph::Glyph::close, this))
    , m_minus(new CardGlyph(CardGlyph::Glyph::minus, this))
    , m_plus(new CardGlyph(CardGlyph::Glyph::plus, this))
    , m_size(textLabel({}, int(sizeNameSize), QFont::DemiBold, cardInk(), this))
    , m_topperGrid(new QGridLayout)
    , m_trimGrid(new QGridLayout)
    , m_surprise(new BigButton(strings(currentLanguage()).tree.surpriseMe, surpriseFill, Qt::white, this))
    , m_chop(new BigButton(strings(currentLanguage()).tree.chopItDown, cardInk(chopFill), chopInk, this))
{
    const Strings::Tree& texts = strings(currentLanguage()).tree;
    auto* heading = new QHBoxLayout;
    QLabel* title = textLabel(m_heading, int(headingSize), QFont::Bold, cardInk(), this);
    title->setWordWrap(true);
    heading->addWidget(title, 1);
    heading->addWidget(m_close);
    // The close, chop and changed callbacks are called unchecked, so the owner has to supply them;
    // send alone may be empty.
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_callbacks.close(); });

    auto* height = new QHBoxLayout;
    height->setSpacing(stepSpacing);
    height->addWidget(sectionLabel(texts.howTall, this));
    height->addStretch(1);
    height->addWidget(m_minus);
    // A long name takes a second line within the frame.
    m_size->setFixedWidth(sizeNameWidth);
    // With its width fixed, the label keeps the minus and plus buttons in place as the name
    // changes.
    m_size->setWordWrap(true);
    m_size->setAlignment(Qt::AlignCenter);
    height->addWidget(m_size);
    height->addWidget(m_plus);
    connect(m_minus, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { step(1); });

    for (QGridLayout* grid : {m_topperGrid, m_trimGrid}) {
        grid->setHorizontalSpacing(gridSpacing);
        grid->setVerticalSpacing(gridSpacing);
    }

    auto* actions = new QHBoxLayout;
    actions->setSpacing(stepSpacing);
    actions->addWidget(m_surprise);
    actions->addStretch(1);
    actions->addWidget(m_chop);
    connect(m_surprise, &QAbstractButton::clicked, this, &TreeCard::surprise);
    connect(m_chop, &QAbstractButton::clicked, this, [this] { m_callbacks.chop(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);
    column->addLayout(heading);
    column->addLayout(height);
    column->addWidget(sectionLabel(texts.onTop, this));
    // The grids were created without a parent; adding them here gives them to the card's layout,
    // which then owns them.
    column->addLayout(m_topperGrid);
    column->addWidget(sectionLabel(texts.hangingOffIt, this));
    column->addLayout(m_trimGrid);
    column->addLayout(actions);
    // Spare height collects here, which keeps a send row at the bottom edge.
    column->addStretch(1);
    if (m_callbacks.send) {
        m_sendRow = new SendToFriendRow(m_callbacks.send, this);
        column->addWidget(m_sendRow);
    }
    // Must run before showLook, which walks the tiles made here; the other way round no tile would
    // start out lit.
    fillGrids();
    showLook();
}

QString TreeCard::sizeName() const
{
    return m_size->text();
}

// A level outside the six sizes (from stored or received data) steps from the nearest size.
void TreeCard::step(int by)
{
    // Clamping before the step matters: a stored 9 counts as 5, so minus gives 4, where clamping
    // only 8 would give 5 again.
    m_look.level = std::clamp(TreeShape::clampLevel(m_look.level) + by, smallestLevel, largestLevel);
    edited();
}

void TreeCard::pickTopper(TreeTopper topper)
{
    // Picking the current topper again takes it off, leaving the tree without one.
    m_look.topper = m_look.topper == topper ? std::nullopt : std::optional(topper);
    edited();
}

void TreeCard::pickTrim(TreeTrim trim)
{
    // Nothing erased means the trim was not there, so it is added: one click toggles it.
    if (!m_look.trims.erase(trim))
        m_look.trims.insert(trim);
    edited();
}

void TreeCard::surprise()
{
    constexpr auto toppers = allCases<TreeTopper>();
    // The cast rounds down, so with five toppers 3.7 picks index 3. The min covers a draw that
    // lands on the upper end itself, 5.0, which would be past the last.
    const auto pick = std::min(std::size_t(m_random.uniform(0, double(toppers.size()))), toppers.size() - 1);
    m_look.topper = toppers.at(pick);
    // Starts from bare, so trims from before do not linger. Each trim then has its own even chance
    // and none at all is possible; the size stays as it was.
    m_look.trims.clear();
    for (const TreeTrim trim : allCases<TreeTrim>()) {
        if (m_random.uniform(0, 1) < 0.5)
            m_look.trims.insert(trim);
    }
    edited();
}

void TreeCard::edited()
{
    // The card is still used after this call, so the callback must not delete it on the spot.
    m_callbacks.changed(m_look);
    showLook();
}

void TreeCard::showLook()
{
    // Clamps only what is shown; m_look keeps an out-of-range level until a step replaces it.
    const std::int64_t level = TreeShape::clampLevel(m_look.level);
    m_size->setText(TreeLook::sizeNames().at(qsizetype(level)));
    m_minus->setEnabled(level > smallestLevel);
    m_plus->setEnabled(level < largestLevel);
    // The tiles stay, so one under the pointer keeps its growth.
    for (std::size_t index = 0; index < m_toppers.size(); ++index)
        m_toppers.at(index)->setOn(m_look.topper == allCases<TreeTopper>().at(index));
    for (std::size_t index = 0; index < m_trims.size(); ++index)
        m_trims.at(index)->setOn(m_look.trims.contains(allCases<TreeTrim>().at(index)));
}

void TreeCard::fillGrids()
{
    // Each grid gets its own look, since its column count decides how wide a title may be.
    const ItemTile::Look topperLook = tileLook(allCases<TreeTopper>(), topperColumns);
    const ItemTile::Look trimLook = tileLook(allCases<TreeTrim>(), trimColumns);
    for (const TreeTopper topper : allCases<TreeTopper>()) {
        const QImage icon
            = itemIcon(u"top-"_s + textValue(topper), iconSide, [topper](Canvas& c) { drawTopperIcon(c, topper); });
        auto* tile = new ItemTile(icon, title(topper), false, topperLook, m_clock, this);
        connect(tile, &QAbstractButton::clicked, this, [this, topper] { pickTopper(topper); });
        // Read before the push, so the first tile is 0. Index 7 in five columns goes to row 1,
        // column 2.
        const int index = int(m_toppers.size());
        m_topperGrid->addWidget(tile, index / topperColumns, index % topperColumns);
        m_toppers.push_back(tile);
    }
    for (const TreeTrim trim : allCases<TreeTrim>()) {
        const QImage icon = trimIcon(trim);
        auto* tile = new ItemTile(icon, title(trim), false, trimLook, m_clock, this);
        connect(tile, &QAbstractButton::clicked, this, [this, trim] { pickTrim(trim); });
        const int index = int(m_trims.size());
        m_trimGrid->addWidget(tile, index / trimColumns, index % trimColumns);
        m_trims.push_back(tile);
    }
}

} // namespace nivola::trees
