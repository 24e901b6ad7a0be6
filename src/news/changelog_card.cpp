/*
 * Shows one version as a header line above a rounded box with a row per change: a kind badge, the
 * text and, where someone asked for it, a credit. The constructor prepares the words, fonts and
 * colours once; `arrange()` then measures them for a width and stores every position. The size
 * hints, accessors and painting all go through `arrange()`, so they share one geometry. `m_rows`
 * and `m_texts` run in parallel: the same index means the same change in both.
 */
#include "news/changelog_card.h"

#include "kit/fitted_text.h"
#include "kit/hairline.h"
#include "kit/kit_colours.h"
#include "texts/strings.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace nivola::news {

namespace {

QFont sized(QFont font, int size, QFont::Weight weight)
{
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// A long kind's name is set smaller, down to this share of the badges' size, to keep its column.
constexpr FitRule badgeFit{.lines = 1, .floor = 0.7, .wrapFirst = false};

QColor kindColour(Changelog::Change::Kind kind)
{
    switch (kind) {
    case Changelog::Change::Kind::new_:
        return QColor::fromRgbF(0.45f, 0.7f, 1.0f);
    case Changelog::Change::Kind::improved:
        return QColor::fromRgbF(0.4f, 0.82f, 0.55f);
    case Changelog::Change::Kind::fixed:
        return QColor::fromRgbF(1.0f, 0.7f, 0.35f);
    }
    return {};
}

// Wraps `layout` into lines `width` wide from its top; gives the height and the lines.
std::pair<double, int> wrap(QTextLayout& layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Keeps the shaped text after `endLayout()`, which would otherwise drop most of it, so that
    // painting need not shape it again.
    layout.setCacheEnabled(true);
    double height = 0;
    int lines = 0;
    // Starting a layout discards the lines of the previous one, so the same text can be wrapped
    // again when the width changes.
    layout.beginLayout();
    // `createLine()` gives an invalid line once the text is used up, which ends the loop. Each
    // line must get its width before its height is read.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        ++lines;
    }
    layout.endLayout();
    return {height, lines};
}

} // namespace

// A change's text and its credit line, laid out together.
struct ChangelogCard::Text {
    QTextLayout text;
    std::optional<QTextLayout> credit;
};

// The fonts derive from the widget's font as it is now, and `kindLabels` must follow the order of
// Kind, whose value is its index.
ChangelogCard::ChangelogCard(const Changelog::Version& version, Language language, const QString& date,
    const std::array<QString, 3>& kindLabels, QWidget* parent)
    : QWidget(parent)
    , m_number(version.number)
    , m_date(date)
    , m_numberFont(sized(font(), numberSize, QFont::Bold))
    , m_dateFont(sized(font(), dateSize, QFont::Normal))
    , m_badgeFont(sized(font(), badgeSize, QFont::Bold))
    , m_textFont(sized(font(), textSize, QFont::Normal))
    , m_creditFont(sized(font(), creditSize, QFont::Normal))
{
    setAccessibleName(m_number + u' ' + m_date);
    const Strings::Home& home = strings(language).home;
    m_rows.reserve(version.changes.size());
    m_texts.reserve(version.changes.size());
    for (const Changelog::Change& change : version.changes) {
        Row& row = m_rows.emplace_back();
        // The room for the word is the column less the padding on both sides, the same padding
        // `arrange()` adds back around it.
        const FittedText badge
            = fitText(kindLabels.at(std::size_t(change.kind)), m_badgeFont, badgeColumn - 2 * badgePaddingX, badgeFit);
        row.badge = badge.lines.value(0);
        row.badgeFont = badge.font;
        row.colour = kindColour(change.kind);
        row.text = change.text(language);
        if (change.wish)
            row.credit = home.wishFrom(*change.wish);
        // A QTextLayout can be neither copied nor moved, so each one is built in place behind a
        // pointer that the vector can move freely.
        auto text = std::make_unique<Text>();
        text->text.setText(row.text);
        text->text.setFont(m_textFont);
        if (row.credit) {
            text->credit.emplace(*row.credit, m_creditFont);
        }
        m_texts.push_back(std::move(text));
    }
    // Its height is its width's alone: no other height, measured at another width, may hold the
    // page open below the last card.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ChangelogCard::~ChangelogCard() = default;

const std::vector<ChangelogCard::Row>& ChangelogCard::rows() const
{
    // The rectangles may stem from another width the layout asked about, so they are brought to
    // the present width before they are handed out.
    arrange(width());
    return m_rows;
}

int ChangelogCard::dividers() const
{
    arrange(width());
    return int(m_dividerTops.size());
}

QRectF ChangelogCard::box() const
{
    arrange(width());
    return {0, m_boxTop, double(width()), m_arrangedHeight - m_boxTop};
}

int ChangelogCard::heightForWidth(int width) const
{
    // A question about another width really lays the card out at that width and leaves it so; the
    // next reader of the geometry has to arrange it again for the widget's own width.
    arrange(width);
    return m_arrangedHeight;
}

// The height follows the width the layout gives (heightForWidth); the hints ask for no other
// width's layout, so that the texts are laid out once.
QSize ChangelogCard::sizeHint() const
{
    constexpr int preferredWidth = 480;
    const int laidOut = m_arrangedWidth > 0 ? m_arrangedWidth : preferredWidth;
    return {preferredWidth, heightForWidth(laidOut)};
}

QSize ChangelogCard::minimumSizeHint() const
{
    // Leaves the text about two badge columns of width. The height of 0 sets no lower bound here,
    // since the height depends on the width.
    return {textLeft + 2 * badgeColumn, 0};
}

void ChangelogCard::arrange(int width) const
{
    // The width serves as the only key of the stored geometry. Anything else that came to affect
    // the layout, such as a changed text or font, would have to invalidate it too.
    if (width == m_arrangedWidth)
        return;
    m_arrangedWidth = width;
    const QFontMetricsF number(m_numberFont);
    const QFontMetricsF date(m_dateFont);
    const QFontMetricsF badge(m_badgeFont);
    const QFontMetricsF text(m_textFont);
    // At least 1, so that a card narrower than its margins still gives the lines a positive width.
    const double textWidth = std::max(1, width - textLeft - rowMarginX);
    // The badge's word stands on the text's first baseline.
    const double badgeBaseline = badgePaddingY + badge.ascent();
    // At most one of the two drops is above 0. With a badge baseline at 11 and a text ascent of 13
    // the badge moves down by 2; with 13 and 11 the text does.
    const double badgeDrop = std::max(0.0, text.ascent() - badgeBaseline);
    const double textDrop = std::max(0.0, badgeBaseline - text.ascent());

    // Number and date share a baseline, so the header needs the larger ascent plus the larger
    // descent, which may come from different fonts.
    m_boxTop = std::max(number.ascent(), date.ascent()) + std::max(number.descent(), date.descent()) + innerSpacing;
    m_dividerTops.clear();
    double y = m_boxTop;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        Text& laid = *m_texts[i];
        const double top = y + rowMarginY;
        const QFontMetricsF fitted(row.badgeFont);
        row.badgeRect = QRectF(rowMarginX, top + badgeDrop,
            std::min<double>(fitted.horizontalAdvance(row.badge) + 2 * badgePaddingX, badgeColumn),
            badge.height() + 2 * badgePaddingY);
        const auto [textHeight, lines] = wrap(laid.text, textWidth);
        row.textRect = QRectF(textLeft, top + textDrop, textWidth, textHeight);
        row.textLines = lines;
        // A single line of text can end above the badge's lower edge, so the lower of the two ends
        // the row.
        double bottom = std::max(row.textRect.bottom(), row.badgeRect.bottom());
        if (laid.credit) {
            const double creditHeight = wrap(*laid.credit, textWidth).first;
            // The credit hangs from the text, not from the badge, so the row's end has to be
            // compared once more.
            row.creditRect = QRectF(textLeft, row.textRect.bottom() + textSpacing, textWidth, creditHeight);
            bottom = std::max(bottom, row.creditRect.bottom());
        }
        y = bottom + rowMarginY;
        // Dividers stand between rows only: three rows give two, one row none. Each takes 1 unit
        // of height, which the next row starts below.
        if (i + 1 < m_rows.size()) {
            m_dividerTops.push_back(y);
            y += 1;
        }
    }
    // Rounded up, since a widget's height is whole: 100.2 becomes 101, where 100 would cut off the
    // box's lower edge.
    m_arrangedHeight = int(std::ceil(y));
}

void ChangelogCard::paintEvent(QPaintEvent* /*event*/)
{
    arrange(width());
    // Read at each painting, so a changed palette shows without a new layout.
    const QColor primary = palette().color(QPalette::WindowText);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFontMetricsF number(m_numberFont);
    const QFontMetricsF date(m_dateFont);
    const double baseline = std::max(number.ascent(), date.ascent());
    painter.setPen(primary);
    painter.setFont(m_numberFont);
    painter.drawText(QPointF(0, baseline), m_number);
    painter.setPen(withOpacity(primary, secondaryOpacity));
    painter.setFont(m_dateFont);
    painter.drawText(QPointF(number.horizontalAdvance(m_number) + headerSpacing, baseline), m_date);

    const QRectF area = box();
    painter.setPen(QPen(withOpacity(primary, boxBorderOpacity), 1));
    painter.setBrush(withOpacity(primary, boxOpacity));
    // A 1 wide pen is centred on its path; moving the path in by half keeps the whole border
    // inside the box, and the radius shrinks by the same half.
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), boxRadius - 0.5, boxRadius - 0.5);

    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        Text& laid = *m_texts[i];
        QPainterPath capsule;
        capsule.addRoundedRect(row.badgeRect, row.badgeRect.height() / 2, row.badgeRect.height() / 2);
        painter.fillPath(capsule, withOpacity(row.colour, badgeOpacity));
        painter.setPen(row.colour);
        painter.setFont(row.badgeFont);
        painter.drawText(row.badgeRect, Qt::AlignCenter, row.badge);

        painter.setPen(primary);
        // The layout brings its own font and takes just the colour from the painter's pen, so no
        // font is set here.
        laid.text.draw(&painter, row.textRect.topLeft());
        if (laid.credit) {
            painter.setPen(withOpacity(primary, secondaryOpacity));
            laid.credit->draw(&painter, row.creditRect.topLeft());
        }
    }
    for (const double top : m_dividerTops)
        painter.fillRect(
            QRectF(dividerIndent, top, width() - dividerIndent, 1), withOpacity(primary, Hairline::opacity));
}

} // namespace nivola::news
