#include "news/changelog_tab.h"

#include "core/language_choice.h"
#include "kit/hairline.h"
#include "kit/kit_colours.h"
#include "kit/text_label.h"
#include "news/changelog_dates.h"
#include "texts/strings.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>

namespace nivola::news {

using namespace Qt::StringLiterals;

namespace {

QFont sized(QFont font, int size, QFont::Weight weight)
{
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// The changes' faint rounded backing with its border drawn inside it.
class ChangeBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const QColor primary = palette().color(QPalette::WindowText);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(withOpacity(primary, ChangelogTab::boxBorderOpacity), 1));
        painter.setBrush(withOpacity(primary, ChangelogTab::boxOpacity));
        painter.drawRoundedRect(inside, ChangelogTab::boxRadius - 0.5, ChangelogTab::boxRadius - 0.5);
    }
};

// A change's kind: its name in the kind's colour on a capsule of that colour.
class KindBadge final : public QWidget {
public:
    KindBadge(const QString& text, const QColor& colour, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
        , m_colour(colour)
    {
        setFont(sized(font(), ChangelogTab::badgeSize, QFont::Bold));
        setAccessibleName(text);
        const QFontMetrics metrics(font());
        setFixedSize(metrics.horizontalAdvance(text) + 2 * ChangelogTab::badgePaddingX,
            metrics.height() + 2 * ChangelogTab::badgePaddingY);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, withOpacity(m_colour, ChangelogTab::badgeOpacity));
        painter.setPen(m_colour);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_colour;
};

} // namespace

ChangelogTab::ChangelogTab(QWidget* parent)
    : QWidget(parent)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin + bottomExtra);
    column->setSpacing(cardSpacing);
    const std::vector<Changelog::Version>& versions = Changelog::versions();
    m_cards.reserve(versions.size());
    for (const Changelog::Version& version : versions)
        column->addWidget(card(version, content));
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The window's sky shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
}

QWidget* ChangelogTab::card(const Changelog::Version& version, QWidget* parent)
{
    Card& made = m_cards.emplace_back();
    const QColor primary = palette().color(QPalette::WindowText);
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cardInnerSpacing);

    // The day stands on the number's baseline.
    auto* header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    made.number = textLabel(version.number, numberSize, QFont::Bold, primary, box);
    made.date = textLabel(
        displayDate(version.date), dateSize, QFont::Normal, withOpacity(primary, secondaryOpacity), box);
    const int lower = made.date->fontMetrics().descent() - made.number->fontMetrics().descent();
    made.number->setContentsMargins(0, 0, 0, std::max(0, lower));
    made.date->setContentsMargins(0, 0, 0, std::max(0, -lower));
    header->addWidget(made.number, 0, Qt::AlignBottom);
    header->addWidget(made.date, 0, Qt::AlignBottom);
    header->addStretch(1);
    column->addLayout(header);

    made.box = new ChangeBox(box);
    auto* rows = new QVBoxLayout(made.box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const Changelog::Change& change : version.changes) {
        rows->addWidget(row(change, made, made.box));
        // Every row but the last is underlined.
        if (change.en() != version.changes.back().en()) {
            auto* divider = new QHBoxLayout;
            divider->setContentsMargins(dividerIndent, 0, 0, 0);
            divider->addWidget(new Hairline(made.box));
            rows->addLayout(divider);
        }
    }
    column->addWidget(made.box);
    return box;
}

QWidget* ChangelogTab::row(const Changelog::Change& change, Card& into, QWidget* parent)
{
    Row& made = into.rows.emplace_back();
    const QColor primary = palette().color(QPalette::WindowText);
    const Language language = currentLanguage();
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(rowMarginX, rowMarginY, rowMarginX, rowMarginY);
    row->setSpacing(rowSpacing);

    // The badge's column is as wide for every kind, so that the texts line up; the badge's word
    // stands on the text's first baseline.
    auto* badgeColumnBox = new QWidget(box);
    badgeColumnBox->setFixedWidth(badgeColumn);
    made.badge = new KindBadge(kindLabel(change.kind), kindColour(change.kind), badgeColumnBox);
    const QFontMetrics textMetrics(sized(font(), textSize, QFont::Normal));
    made.badge->move(0, std::max(0, textMetrics.ascent() - badgePaddingY - made.badge->fontMetrics().ascent()));
    badgeColumnBox->setMinimumHeight(made.badge->geometry().bottom() + 1);
    row->addWidget(badgeColumnBox, 0, Qt::AlignTop);

    auto* words = new QVBoxLayout;
    words->setSpacing(textSpacing);
    made.text = textLabel(change.text(language), textSize, QFont::Normal, primary, box);
    made.text->setWordWrap(true);
    words->addWidget(made.text);
    if (change.wish) {
        made.credit = textLabel(strings(language).home.wishFrom(*change.wish), creditSize, QFont::Normal,
            withOpacity(primary, secondaryOpacity), box);
        made.credit->setWordWrap(true);
        words->addWidget(made.credit);
    }
    row->addLayout(words, 1);
    return box;
}

QString ChangelogTab::kindLabel(Changelog::Change::Kind kind)
{
    const Strings::Home& home = strings(currentLanguage()).home;
    switch (kind) {
    case Changelog::Change::Kind::new_:
        return home.newLabel;
    case Changelog::Change::Kind::improved:
        return home.improvedLabel;
    case Changelog::Change::Kind::fixed:
        return home.fixedLabel;
    }
    return {};
}

QColor ChangelogTab::kindColour(Changelog::Change::Kind kind)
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

QString ChangelogTab::displayDate(const QString& date)
{
    // One formatter per language for the whole process; the tab lives on the GUI thread alone.
    static ChangelogDates dates;
    return dates.displayDate(date, currentLanguage());
}

} // namespace nivola::news
