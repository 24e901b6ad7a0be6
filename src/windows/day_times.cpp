/*
 * Builds a popup in which a wallpaper either follows the time of day or stays on one part of it.
 * The constructor lays out header and tiles once, then `refresh` sets what depends on the choice:
 * check mark, line, button and picked tile. Clicks pass a variant id to the tab's `pickDayPart`,
 * and `refresh` reads the tab's state back. Ids are the paper's id with "-day", or with a hyphen
 * and a part's name, and must be spelled alike where passed and compared.
 */
#include "windows/day_times.h"

#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "kit/kit_colours.h"
#include "kit/picture_tile.h"
#include "kit/section_title.h"
#include "kit/text_label.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/day_part.h"
#include "wallpapers/desktop_picture_setter.h"
#include "windows/layer.h"
#include "windows/tab_page.h"
#include "windows/tile_capsule.h"
#include "windows/wallpaper_symbols.h"
#include "windows/wallpapers_tab.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int timeHeaderSpacing = 2;
constexpr int headerGap = 12; // at least, before the header's button
constexpr int timeCellSpacing = 4;
constexpr int partNameSize = 11;
constexpr int timeSymbolSize = 18;
constexpr int timeRowPadding = 10;
constexpr double timeRowRadius = 12;
constexpr double timeRowOpacity = 0.05;

// A symbol drawn at a fixed size.
class SymbolView final : public QWidget {
public:
    SymbolView(TileCapsule::Symbol symbol, int side, const QColor& colour, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_colour(colour)
    {
        setFixedSize(side, side);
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

} // namespace

DayTimes::DayTimes(WallpapersTab& tab, Paper paper, QWidget* anchor)
    : ChooserPopup(anchor)
    , m_tab(tab)
    , m_paper(std::move(paper))
{
    // Four columns of 118 and three gaps of 10 make 502, and padding of 16 on both sides makes
    // 534, so these constants change together.
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    column->addWidget(header());
    column->addWidget(new SectionTitle(homeTexts().orPickATime, this));
    column->addWidget(grid());
    // Needs the check mark, line, button holder and tiles that `header` and `grid` have just made.
    refresh();
}

QWidget* DayTimes::header()
{
    auto* card = faintCard(timeRowOpacity, timeRowRadius, this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(timeRowPadding, timeRowPadding, timeRowPadding, timeRowPadding);
    row->setSpacing(timeRowPadding);
    row->addWidget(new SymbolView(&drawSunOverHorizon, timeSymbolSize, accentBlue(), card), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(timeHeaderSpacing);
    texts->addWidget(textLabel(
        homeTexts().changesWithTheDay, headingSize, QFont::DemiBold, palette().color(QPalette::WindowText), card));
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

    // The holder keeps the button's place in the row while `refresh` replaces the button inside
    // it.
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
    // `daylong` is dereferenced on both branches, even when `normalDaylong` is set, so a paper
    // without it must not get here.
    const QString picture = normal ? m_paper.normalDaylong.value_or(*m_paper.daylong) : *m_paper.daylong;
    int place = 0;
    for (const DayPart& part : dayParts) {
        const QString name = QString::fromLatin1(part.name);
        const QString variant = m_paper.id + u'-' + name;
        auto* cell = new QWidget(box);
        cell->setFixedWidth(columnWidth);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(timeCellSpacing);
        auto* tile = new PictureTile(m_tab.thumbnails(), m_tab.clock(), cell);
        tile->setPicture(
            {picture, u"wallpaper "_s + variant, part.index, WallpapersTab::tileAspect, WallpapersTab::tileSide});
        tile->setAction([this, variant] { m_tab.pickDayPart(m_paper, variant); });
        column->addWidget(tile);
        // Its name, and under it the time it begins.
        column->addWidget(textLabel(homeTexts().times.value(name, name), partNameSize, QFont::Medium,
            palette().color(QPalette::WindowText), cell));
        QLabel* time = textLabel(startTime(part), partNameSize, QFont::Normal, secondary(*this), cell);
        column->addWidget(time);
        // Filled row by row: the sixth tile, place 5, lands in row 1, column 1.
        layout->addWidget(cell, place / columns, place % columns);
        // Kept in the order of `dayParts`, since `refresh` matches tile and part by index.
        m_tiles.push_back(tile);
        m_times.push_back(time);
        ++place;
    }
    return box;
}

QString DayTimes::startTime(const DayPart& part)
{
    // `start` counts minutes from midnight: 390 becomes 6 and 30. From 1440 on, the hour would be
    // 24 and the QTime invalid.
    return titleLocale(currentLanguage()).toString(QTime(part.start / 60, part.start % 60), QLocale::ShortFormat);
}

bool DayTimes::followsDay() const
{
    // The tab's pick outranks the stored choice, so a single part picked there gives false even if
    // the stored one follows the day. With neither, the empty optional equals no id and the result
    // is false.
    const std::optional<QString> choice = m_tab.picked() ? m_tab.picked() : m_tab.lastForTarget();
    return choice == m_paper.id + u"-day"_s;
}

void DayTimes::refresh()
{
    const bool follows = followsDay();
    m_check->setVisible(follows);
    m_line->setText(follows ? m_tab.dayPartLine() : homeTexts().dayAndNightHelp);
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
        // Deletion waits for the event loop, so a button still emitting `clicked` outlives its
        // handler. Hidden, it takes no room in the layout beside its successor until then.
        m_button->hide();
        m_button->deleteLater();
    }
    if (follows) {
        m_button = new QuietButton(homeTexts().turnOff, false, m_buttonHolder);
        connect(m_button, &QAbstractButton::clicked, this, [this] {
            // Read from the clock at the click, not when the button was made, so turning off keeps
            // the part current at that moment.
            const DayPart& now = currentDayPart(m_tab.clock());
            m_tab.pickDayPart(m_paper, m_paper.id + u'-' + QString::fromLatin1(now.name));
        });
    } else {
        m_button = new WhiteButton(homeTexts().turnOn, false, m_buttonHolder);
        connect(
            m_button, &QAbstractButton::clicked, this, [this] { m_tab.pickDayPart(m_paper, m_paper.id + u"-day"_s); });
    }
    m_buttonHolder->layout()->addWidget(m_button);

    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const bool picked = m_tab.picked() == m_paper.id + u'-' + QString::fromLatin1(dayParts.at(i).name);
        if (m_tiles[i]->picked() != picked)
            m_tiles[i]->setPicked(picked);
    }
}

} // namespace nivola::windows
