/*
 * Builds a scrolling page of short guides in three sections and lets some of them point at the
 * program's tray icon. The constructor describes the guides as data; section() and row() turn them
 * into widgets and record the parts that change or are asked for later. A click on a guide's
 * button goes to showMe(), which asks the shell to point at the icon and remembers the guide's
 * title if that fails. follow() then shows the warning of the remembered guide and hides the
 * others. Guides are told apart by title alone, so two with the same title would share their
 * warning's state.
 */
#include "windows/how_to_tab.h"

#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "kit/hairline.h"
#include "kit/kit_colours.h"
#include "kit/section_title.h"
#include "kit/symbols.h"
#include "kit/text_label.h"
#include "kit/tinted_icon.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/tab_page.h"
#include "windows/window_services.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int howToSectionSpacing = 22;
constexpr int headingGap = 10; // between a section's heading and its list
constexpr int howToHeadingSpacing = 8;
constexpr int howToNoteSize = 12; // points
constexpr double howToListRadius = 12;
constexpr double howToListOpacity = 0.12;
constexpr double listBorderOpacity = 0.2;
constexpr int howToRowSpacing = 14;
constexpr int rowMarginX = 14;
constexpr int rowMarginY = 12;
constexpr int iconTile = 30;
constexpr double iconTileRadius = 8;
constexpr double iconTileOpacity = 0.14;
constexpr int howToSymbolSize = 15; // the drawn symbols' box, as tall as a 14-point glyph
constexpr int iconSize = 18;
constexpr int textSpacing = 3;
constexpr int howToTitleSize = 13; // points
constexpr int howToLineSize = 12; // points
constexpr int howToWarningGap = 2; // above the warning, besides the texts' spacing
constexpr int buttonDrop = 2;
// Comes to 14 + 30 + 14 = 58, the x at which a row's texts begin.
constexpr int dividerIndent = rowMarginX + iconTile + howToRowSpacing; // under the texts, not the icon

using Symbol = void (*)(QPainter& painter, const QRectF& box, const QColor& colour);

// Takes components from 0 to 1, not 0 to 255.
QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

QColor grey()
{
    return rgb(0.56, 0.56, 0.58);
}

// A guide's icon on a tile of its colour: one of the program's icons or a symbol drawn by code.
class IconTile final : public QWidget {
public:
    IconTile(QString icon, Symbol symbol, const QColor& colour, QWidget* parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_symbol(symbol)
        , m_colour(colour)
    {
        setFixedSize(iconTile, iconTile);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_colour, iconTileOpacity));
        painter.drawRoundedRect(rect(), iconTileRadius, iconTileRadius);
        const QPointF centre = QRectF(rect()).center();
        // A symbol wins over an icon name. Its box of 15 is centred on the tile of 30, so it
        // starts at 7.5, while an icon of 18 starts at 6.
        if (m_symbol) {
            m_symbol(painter,
                QRectF(
                    centre - QPointF(howToSymbolSize, howToSymbolSize) / 2, QSizeF(howToSymbolSize, howToSymbolSize)),
                m_colour);
            return;
        }
        // A missing icon leaves the tile empty.
        if (const auto image = tintedIcon(m_icon, m_colour, iconSize, devicePixelRatioF()))
            painter.drawImage(QRectF(centre - QPointF(iconSize, iconSize) / 2, QSizeF(iconSize, iconSize)), *image);
    }

private:
    QString m_icon;
    Symbol m_symbol;
    QColor m_colour;
};

// The rounded backing of a section's list, with its faint border.
class List final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor primary = palette().color(QPalette::WindowText);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(primary, listBorderOpacity), 1.0));
        painter.setBrush(withOpacity(primary, howToListOpacity));
        // A pen one unit wide reaches half a unit to each side of its path. The inset of 0.5 keeps
        // the border inside the widget, and the radius of 11.5 puts its outer edge at 12.
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), howToListRadius - 0.5, howToListRadius - 0.5);
    }
};

} // namespace

// The constructor fills this by position, so a field added or moved here shifts the values in
// every list there.
struct HowToTab::Guide {
    QString icon; // one of the program's icons, unless drawn by `symbol`
    Symbol symbol = nullptr;
    QColor colour;
    QString title;
    QString line;
    bool inMenu = false; // reached through the tray icon: offers "Show me"
};

HowToTab::HowToTab(WindowServices& services, QWidget* parent, bool battery)
    : QWidget(parent)
    , m_shell(services.shell)
{
    const Strings::HowTo& how = howToTexts();
    const QColor blue = rgb(0.2, 0.56, 0.97);
    const std::vector<Guide> start{
        {u"snow"_s, nullptr, blue, how.findTheMenu, how.findTheMenuLine, true},
    };
    const std::vector<Guide> play{
        {u"snow"_s, nullptr, blue, how.buildASnowman, how.buildASnowmanLine, false},
        {u"snow"_s, nullptr, rgb(0.45, 0.75, 1.0), how.throwASnowball, how.throwASnowballLine, false},
        {u"snow"_s, nullptr, rgb(0.42, 0.58, 0.92), how.saveYourSnowman, how.saveYourSnowmanLine, false},
        {u"santa"_s, nullptr, rgb(0.85, 0.15, 0.2), how.openSantasGift, how.openSantasGiftLine, false},
        {u"tree"_s, nullptr, rgb(0.13, 0.55, 0.33), how.growATree, how.growATreeLine, true},
        {u"plough"_s, nullptr, rgb(0.95, 0.55, 0.15), how.clearTheSnow, how.clearTheSnowLine, true},
    };
    // Not const like the other lists, because the battery guide is added only when the caller asks
    // for it, and it has to come before the dock and the displays.
    std::vector<Guide> yours{
        {u"outside"_s, nullptr, rgb(0.95, 0.68, 0.1), how.matchTheWeather, how.matchTheWeatherLine, true},
        {{}, &drawWindowOverRectangle, grey(), how.keepItBehind, how.keepItBehindLine, false},
        {{}, &drawSlashedCircle, grey(), how.justSnowNo, how.justSnowNoLine, false},
    };
    if (battery)
        yours.push_back({{}, &drawBattery, grey(), how.saveYourBattery, how.saveYourBatteryLine, false});
    yours.push_back({{}, &drawDock, grey(), how.letSnowLand, how.letSnowLandLine, false});
    yours.push_back({{}, &drawTwoDisplays, grey(), how.chooseYourScreens, how.chooseYourScreensLine, false});

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tabPageMargin, tabPageMargin, tabPageMargin, tabPageMargin + tabPageBottomExtra);
    column->setSpacing(howToSectionSpacing);
    // The three calls below fix the numbers that titles() and dividers() take: 0 for the start, 1
    // for play and 2 for the settings guides.
    m_sections.reserve(sectionCount);
    column->addWidget(section(how.startHere, {}, start));
    column->addWidget(section(how.playInThe, how.playNote, play));
    column->addWidget(section(how.makeItYours, {}, yours));
    column->addStretch(1);

    scrollPage(*this, content);
    // Needed once the rows exist: no guide is lost yet, so this hides the warnings that row() has
    // just made.
    follow();
}

QWidget* HowToTab::section(const QString& title, const QString& note, const std::vector<Guide>& guides)
{
    // The reference stays valid while the rows are added, since row() extends this section's own
    // list and never `m_sections`.
    Section& into = m_sections.emplace_back();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headingGap);

    // The note stands on the title's baseline.
    auto* heading = new QHBoxLayout;
    heading->setSpacing(howToHeadingSpacing);
    auto* sectionTitle = new SectionTitle(title, box);
    heading->addWidget(sectionTitle, 0, Qt::AlignBottom);
    if (!note.isEmpty()) {
        QLabel* noteLabel = textLabel(note, howToNoteSize, QFont::Normal,
            withOpacity(palette().color(QPalette::WindowText), secondaryOpacity), box);
        // Both labels are aligned at the bottom, so a note that reaches further below its baseline
        // would stand higher than the title. The title is raised by the difference: descents of 4
        // and 3 give it a bottom margin of 1. When the note's descent is the smaller, the margin
        // stays 0.
        const int lower = QFontMetrics(noteLabel->font()).descent() - QFontMetrics(sectionTitle->font()).descent();
        sectionTitle->setContentsMargins(0, 0, 0, std::max(0, lower));
        heading->addWidget(noteLabel, 0, Qt::AlignBottom);
    }
    heading->addStretch(1);
    column->addLayout(heading);

    auto* list = new List(box);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < guides.size(); ++i) {
        rows->addWidget(row(guides[i], into));
        // Dividers go between rows and not after the last, so the six guides of the play section
        // get five. Writing i + 1 also avoids subtracting from an unsigned size.
        if (i + 1 < guides.size()) {
            auto* divider = new QHBoxLayout;
            divider->setContentsMargins(dividerIndent, 0, 0, 0);
            divider->addWidget(new Hairline(list));
            rows->addLayout(divider);
            ++into.dividers;
        }
    }
    column->addWidget(list);
    return box;
}

QWidget* HowToTab::row(const Guide& guide, Section& into)
{
    // Recorded before the widgets are made, so that the warning and button can be filled in below.
    // Both stay null for a guide outside the menu, which follow() and showMeButtons() check for.
    // The reference holds because each call adds a single row.
    Row& made = into.rows.emplace_back(Row{guide.title});
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(rowMarginX, rowMarginY, rowMarginX, rowMarginY);
    row->setSpacing(howToRowSpacing);
    row->addWidget(new IconTile(guide.icon, guide.symbol, guide.colour, box), 0, Qt::AlignTop);

    const QColor primary = palette().color(QPalette::WindowText);
    auto* words = new QVBoxLayout;
    words->setSpacing(textSpacing);
    words->addWidget(textLabel(guide.title, howToTitleSize, QFont::DemiBold, primary, box));
    QLabel* line = textLabel(guide.line, howToLineSize, QFont::Normal, withOpacity(primary, secondaryOpacity), box);
    // Lets a long line grow downwards; the stretch given to the text column decides the width it
    // wraps in.
    line->setWordWrap(true);
    words->addWidget(line);
    if (guide.inMenu) {
        made.warning = textLabel(howToTexts().menuBarFull, howToLineSize, QFont::Medium, warningOrange(), box);
        made.warning->setWordWrap(true);
        made.warning->setContentsMargins(0, howToWarningGap, 0, 0);
        words->addWidget(made.warning);
    }
    words->addStretch(1);
    row->addLayout(words, 1);

    if (guide.inMenu) {
        made.showMe = new QuietButton(howToTexts().showMe, false, box);
        // The click comes long after the constructor's lists of guides are gone, so the title is
        // copied into the handler instead of a reference to the guide.
        const QString title = guide.title;
        connect(made.showMe, &QAbstractButton::clicked, this, [this, title] { showMe(title); });
        auto* button = new QVBoxLayout;
        button->setContentsMargins(0, buttonDrop, 0, 0);
        button->addWidget(made.showMe);
        // Holds the button at the top, beside the title, however tall the wrapped texts make the
        // row.
        button->addStretch(1);
        row->addLayout(button);
    }
    return box;
}

// At most one guide counts as lost. Success on any button clears an earlier warning, even another
// guide's, and a failure moves the warning to the guide just clicked.
void HowToTab::showMe(const QString& title)
{
    if (m_shell.pointAtTrayIcon())
        m_lost.reset();
    else
        m_lost = title;
    follow();
}

void HowToTab::follow()
{
    for (const Section& section : m_sections) {
        for (const Row& row : section.rows) {
            // With nothing lost no title matches, so every warning is hidden.
            if (row.warning)
                row.warning->setVisible(m_lost == row.title);
        }
    }
}

QStringList HowToTab::titles(int section) const
{
    QStringList result;
    // A section number outside the list makes at() throw, and so does a negative one, which
    // becomes a very large unsigned value.
    for (const Row& row : m_sections.at(std::size_t(section)).rows)
        result.append(row.title);
    return result;
}

int HowToTab::dividers(int section) const
{
    return m_sections.at(std::size_t(section)).dividers;
}

// The buttons come in page order, four in all with the present guides: one in the first section,
// two in the second and one in the third.
std::vector<QuietButton*> HowToTab::showMeButtons() const
{
    std::vector<QuietButton*> buttons;
    for (const Section& section : m_sections) {
        for (const Row& row : section.rows) {
            if (row.showMe)
                buttons.push_back(row.showMe);
        }
    }
    return buttons;
}

// Null has two meanings here: no guide has the title, or the guide has no warning because it isn't
// reached through the tray icon. A warning that exists is returned even while hidden.
QLabel* HowToTab::warning(const QString& title) const
{
    for (const Section& section : m_sections) {
        for (const Row& row : section.rows) {
            if (row.title == title)
                return row.warning;
        }
    }
    return nullptr;
}

} // namespace nivola::windows
