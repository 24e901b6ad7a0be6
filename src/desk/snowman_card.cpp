/*
 * Shows a card for dressing a snowman, with a heading picked at random, a bar of tabs and a grid
 * of item tiles. The look being edited and the chosen tab are the state that counts: the list of
 * items is worked out from them whenever it is needed. A click on a tile changes the look, hands
 * it to the owner through a callback, records a usage event and refreshes the tiles' marks.
 * Choosing a tab replaces the tiles, while changing the look leaves them in place.
 */
#include "desk/snowman_card.h"

#include "core/language_choice.h"
#include "core/usage_events.h"
#include "desk/layer.h"
#include "deskkit/card_glyph.h"
#include "deskkit/card_style.h"
#include "deskkit/card_window.h"
#include "deskkit/item_icons.h"
#include "deskkit/item_tile.h"
#include "deskkit/send_to_friend_row.h"
#include "kit/animation_ticker.h"
#include "kit/figure/canvas.h"
#include "kit/fitted_text.h"
#include "kit/spring.h"
#include "kit/text_label.h"
#include "snowman/snowball_painter.h"
#include "snowman/snowman_painter.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nivola::desk {

using namespace Qt::StringLiterals;

namespace {

// The padding, grid spacing and column count also set the width in which tileLook measures the
// titles, so a change here can change the height of the tiles.
constexpr int padding = 16;
constexpr int rowSpacing = 12;
constexpr int gridSpacing = 6;
constexpr int columns = 4;
constexpr double headingSize = 15;
// The icon functions below use fixed coordinates suited to this side, 22 being its half.
constexpr double iconSide = 44;

// With tabBarPadding above and below, the bar comes to 26 + 2 * 3 = 32 points high.
constexpr int tabHeight = 26;
constexpr int tabSpacing = 2;
constexpr int tabBarPadding = 3;
constexpr double tabSize = 12;
constexpr double tabBarFill = 0.07;
constexpr double tabSelectedFill = 0.18;
constexpr double tabIdleInk = 0.65;

// What a tab stands for: its item id and icon key prefixes and its word in usage events.
struct TabText {
    QString idPrefix;
    QString keyPrefix;
    QString word;
};

// The word for usage events differs from the prefixes for two tabs: arms reports as body and
// outfit as clothes. Item ids keep the prefix, so an arms item is recorded under body with an id
// that starts with arms.
TabText tabText(SnowmanCard::Tab tab)
{
    switch (tab) {
    case SnowmanCard::Tab::hat:
        return {u"hat:"_s, u"hat-"_s, u"hat"_s};
    case SnowmanCard::Tab::face:
        return {u"face:"_s, u"face-"_s, u"face"_s};
    case SnowmanCard::Tab::arms:
        return {u"arms:"_s, u"arms-"_s, u"body"_s};
    case SnowmanCard::Tab::outfit:
        break;
    }
    return {u"outfit:"_s, u"outfit-"_s, u"clothes"_s};
}

QString tabTitle(SnowmanCard::Tab tab)
{
    // The language is read at the time of the call. The constructor asks once for each tab, so a
    // card already open keeps the titles it was built with.
    const Strings::Snowman& texts = strings(currentLanguage()).snowman;
    switch (tab) {
    case SnowmanCard::Tab::hat:
        return texts.hat;
    case SnowmanCard::Tab::face:
        return texts.face;
    case SnowmanCard::Tab::arms:
        return texts.body;
    case SnowmanCard::Tab::outfit:
        break;
    }
    return texts.clothes;
}

// One shaded ball of radius `r` centred at (x, y).
void ball(Canvas& canvas, double x, double y, double r)
{
    // The origin moves to the corner of the ball's box, for example to (7, -18) for a ball at (22,
    // -3) with radius 15. Saving and restoring keeps that shift from the parts drawn next.
    canvas.save();
    canvas.translate(x - r, y - r);
    drawSnowball(canvas, r);
    canvas.restore();
}

// With y up, a centre at -3 and a radius of 15 put the top of the head at 12, which leaves the
// rest of the icon to the hat.
void drawHatIcon(Canvas& canvas, SnowmanLook::Hat hat)
{
    // Only the top of the head shows, under its hat.
    ball(canvas, 22, -3, 15);
    drawFace(canvas, SnowmanLook::Face::classic, 22, -3, 15);
    drawHat(canvas, hat, 22, -3, 15);
}

void drawFaceIcon(Canvas& canvas, SnowmanLook::Face face)
{
    ball(canvas, 19, 20, 16);
    drawFace(canvas, face, 19, 20, 16);
}

void drawArmsIcon(Canvas& canvas, SnowmanLook::Arms arms)
{
    // Painted from back to front: what lies behind the body, the body, its buttons, then the arms
    // in front.
    drawArmsBehind(canvas, arms, std::nullopt, 20, 17, 11);
    ball(canvas, 20, 17, 11);
    drawButtons(canvas, buttonHeights, 20, 17, 11);
    drawArms(canvas, arms, 20, 17, 11);
}

// Body clothes go on before the head and neckwear after it. The body's top is at 12 + 15 = 27 and
// the head's bottom at 32.5 - 10 = 22.5, so the head covers the upper 4.5 points of the body, and
// neckwear has to be drawn last to lie over both.
void drawOutfitIcon(Canvas& canvas, SnowmanLook::Outfit outfit)
{
    const bool neckwear = isNeckwear(outfit);
    ball(canvas, 21, 12, 15);
    if (neckwear)
        drawButtons(canvas, buttonHeights, 21, 12, 15);
    else
        drawBodyOutfit(canvas, outfit, 21, 12, 15);
    ball(canvas, 21, 32.5, 10);
    drawFace(canvas, SnowmanLook::Face::classic, 21, 32.5, 10);
    if (neckwear)
        drawNeckOutfit(canvas, outfit, 21, 32.5, 10);
}

// A tab of the tab bar: its title on a capsule that lights up, on a spring, while it is the tab
// shown.
class TabButton final : public QAbstractButton {
public:
    // `title` as a tab `width` points wide shows it: on one line, shrinking to three quarters of
    // its size.
    static FittedText fitTitle(const QString& title, double width)
    {
        // The smallest size is 0.75 * 12 = 9 points.
        return fitText(title, cardFont(tabSize, QFont::DemiBold), width, {.lines = 1, .floor = 0.75});
    }

    TabButton(const QString& title, Clock& clock, QWidget* parent)
        : QAbstractButton(parent)
        , m_light(SnowmanCard::tabResponse, SnowmanCard::tabDamping)
        , m_ticker(clock, [this](double seconds) {
            // The ticker runs this until it returns false, which is once the spring has settled;
            // the next toggle wakes it again.
            m_light.step(seconds);
            update();
            return !m_light.settled();
        })
    {
        setText(title);
        setCheckable(true);
        // Qt applies this among buttons with the same parent, so the tabs must all be children of
        // one bar.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(tabHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Toggling reaches the button switched off as well as the one switched on, so the old tab
        // fades while the new one lights up.
        connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            m_light.setTarget(on ? 1 : 0);
            m_ticker.wake();
        });
    }

    // The raw value of the spring; painting clamps it to the range from 0 to 1.
    double light() const { return m_light.value(); }
    // Lit as it is now, without moving: the card is opening.
    void rest()
    {
        // Checking a button while the card is built has already started its spring, so the value
        // jumps to the target and the ticker is stopped.
        m_light.jump(m_light.target());
        m_ticker.stop();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A spring can swing past its target, and the clamp keeps the ink strengths below within
        // their ends.
        const double light = std::clamp(m_light.value(), 0.0, 1.0);
        if (light > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(cardInk(tabSelectedFill * light));
            painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        }
        // Runs from 0.65 when idle to 1 when lit; half lit gives 0.65 + 0.35 * 0.5 = 0.825.
        painter.setPen(cardInk(tabIdleInk + (1 - tabIdleInk) * light));
        const FittedText title = fitTitle(text(), width());
        drawFittedText(painter, QRectF(0, (height() - title.height()) / 2, width(), title.height()), title);
    }

private:
    Spring m_light; // 0 idle, 1 the tab shown
    AnimationTicker m_ticker;
};

// The bar behind the tabs: a faint capsule.
class TabBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cardInk(tabBarFill));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
};

// The case name serves as the end of the item id, the end of the icon key and the key into the
// translated names, so renaming a case changes all three.
template <typename E>
QString textValue(E value)
{
    return QString::fromUtf8(caseName(value));
}

// The names of every item of `E`'s tab in the current language.
template <typename E>
void addNames(QStringList& names)
{
    const Strings::Snowman& texts = strings(currentLanguage()).snowman;
    // A case without a translated name is listed under its case name, just as items() titles it.
    for (const E value : allCases<E>())
        names << texts.names.value(textValue(value), textValue(value));
}

// How the tiles look: with room for two lines of title when a name of any tab needs them, so that
// the card keeps its height from tab to tab.
ItemTile::Look tileLook()
{
    ItemTile::Look look{.iconSide = iconSide, .hoverScale = 1.1, .spacing = 2, .paddingX = 3, .paddingY = 5};
    QStringList names;
    addNames<SnowmanLook::Hat>(names);
    addNames<SnowmanLook::Face>(names);
    addNames<SnowmanLook::Arms>(names);
    addNames<SnowmanLook::Outfit>(names);
    // The padding and the gaps between columns come off first. A card 300 points wide would leave
    // 300 - 32 - 18 = 250, and a quarter of that, 62.5, is rounded down to 62.
    const double column = std::floor(double(CardWindow::width - 2 * padding - (columns - 1) * gridSpacing) / columns);
    look.titleRows = ItemTile::titleRows(names, look, column);
    return look;
}

} // namespace

// One tile of the tab shown.
struct SnowmanCard::Item {
    QString id;
    QString title;
    QImage icon;
    // Holds for the look at the moment items() ran; showLook builds a new list to refresh it.
    bool on = false;
    // Takes the look to change as an argument, so the copy of the item kept by a tile works on the
    // current look and not on the one it was made from.
    std::function<void(SnowmanLook&)> pick;
};

SnowmanCard::SnowmanCard(
    const SnowmanLook& look, Callbacks callbacks, UsageEvents& events, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_callbacks(std::move(callbacks))
    , m_events(events)
    , m_clock(clock)
    , m_startOver(new CardGlyph(CardGlyph::Glyph::startOver, this))
    , m_close(new CardGlyph(CardGlyph::Glyph::close, this))
    , m_grid(new QGridLayout)
{
    const Strings::Snowman& texts = strings(currentLanguage()).snowman;
    // Without quips the heading stays empty. The upper bound of the random number is exclusive, so
    // the index is within the list.
    if (!texts.quips.isEmpty())
        m_heading = texts.quips.at(int(QRandomGenerator::global()->bounded(qsizetype(texts.quips.size()))));

    auto* heading = new QHBoxLayout;
    QLabel* title = textLabel(m_heading, int(headingSize), QFont::Bold, cardInk(), this);
    title->setWordWrap(true);
    heading->addWidget(title, 1);
    heading->addWidget(m_startOver);
    heading->addWidget(m_close);
    m_startOver->setToolTip(texts.startOver);
    connect(m_startOver, &QAbstractButton::clicked, this, &SnowmanCard::startOver);
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_callbacks.close(); });

    auto* bar = new TabBar(this);
    auto* tabs = new QHBoxLayout(bar);
    tabs->setContentsMargins(tabBarPadding, tabBarPadding, tabBarPadding, tabBarPadding);
    tabs->setSpacing(tabSpacing);
    for (const Tab tab : allTabs) {
        auto* button = new TabButton(tabTitle(tab), clock, bar);
        // Checking comes before rest(), which needs the spring's new target to jump to.
        button->setChecked(tab == m_tab);
        button->rest();
        // Tied to clicked and not to toggled, so the setChecked call inside setTab does not call
        // setTab again.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
        tabs->addWidget(button);
        // The tab's number is its place in the array; at() throws if a tab is added without room
        // for it.
        m_tabButtons.at(std::size_t(tab)) = button;
    }

    m_grid->setHorizontalSpacing(gridSpacing);
    m_grid->setVerticalSpacing(gridSpacing);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);
    column->addLayout(heading);
    column->addWidget(bar);
    column->addLayout(m_grid);
    // Takes up spare height, so the tiles stay at the top and the send row at the bottom.
    column->addStretch(1);
    // The send callback may be empty, and then there is no row. The close and changed callbacks
    // are called without a check and must be set.
    if (m_callbacks.send) {
        m_sendRow = new SendToFriendRow(m_callbacks.send, this);
        column->addWidget(m_sendRow);
    }
    fillGrid();
    // The new tiles already carry their marks; this call is needed for the start-over button.
    showLook();
}

QAbstractButton* SnowmanCard::tabButton(Tab tab) const
{
    return m_tabButtons.at(std::size_t(tab));
}

double SnowmanCard::tabLight(Tab tab) const
{
    // The cast holds because the constructor stores nothing but TabButtons in the array.
    return static_cast<const TabButton*>(tabButton(tab))->light();
}

void SnowmanCard::setTab(Tab tab)
{
    // Set before fillGrid, which reads it through items(). Choosing the tab already shown builds
    // the same grid again.
    m_tab = tab;
    tabButton(tab)->setChecked(true);
    fillGrid();
}

// The order follows allCases and does not depend on the look, so two lists made for the same tab
// match index for index, which showLook relies on.
std::vector<SnowmanCard::Item> SnowmanCard::items() const
{
    const Strings::Snowman& texts = strings(currentLanguage()).snowman;
    const TabText tab = tabText(m_tab);
    std::vector<Item> found;
    // On the face tab, a case named classic gets the id face:classic and the icon key
    // face-classic.
    const auto add = [&](const QString& value, bool on, const std::function<void(Canvas&)>& draw,
                         std::function<void(SnowmanLook&)> pick) {
        found.push_back({tab.idPrefix + value, texts.names.value(value, value),
            itemIcon(tab.keyPrefix + value, iconSide, draw), on, std::move(pick)});
    };
    switch (m_tab) {
    case Tab::hat:
        for (const auto hat : allCases<SnowmanLook::Hat>()) {
            add(
                textValue(hat), m_look.hat == hat, [hat](Canvas& c) { drawHatIcon(c, hat); },
                [hat](SnowmanLook& look) { look.hat = look.hat == hat ? std::nullopt : std::optional(hat); });
        }
        break;
    case Tab::face:
        for (const auto face : allCases<SnowmanLook::Face>()) {
            // A face is set and never taken off, so picking the current one changes nothing; arms
            // work the same way.
            add(
                textValue(face), m_look.face == face, [face](Canvas& c) { drawFaceIcon(c, face); },
                [face](SnowmanLook& look) { look.face = face; });
        }
        break;
    case Tab::arms:
        for (const auto arms : allCases<SnowmanLook::Arms>()) {
            add(
                textValue(arms), m_look.arms == arms, [arms](Canvas& c) { drawArmsIcon(c, arms); },
                [arms](SnowmanLook& look) { look.arms = arms; });
        }
        break;
    case Tab::outfit:
        for (const auto outfit : allCases<SnowmanLook::Outfit>()) {
            add(
                textValue(outfit), m_look.outfit == outfit, [outfit](Canvas& c) { drawOutfitIcon(c, outfit); },
                [outfit](
                    SnowmanLook& look) { look.outfit = look.outfit == outfit ? std::nullopt : std::optional(outfit); });
        }
        break;
    }
    return found;
}

void SnowmanCard::fillGrid()
{
    // Another tab, another grid: twelve small buttons.
    for (ItemTile* tile : m_tiles)
        delete tile;
    // Deleting a widget also takes it out of its layout, so the cells are free for the new tiles.
    m_tiles.clear();
    const ItemTile::Look look = tileLook();
    int index = 0;
    for (Item& item : items()) {
        auto* tile = new ItemTile(item.icon, item.title, item.on, look, m_clock, this);
        tile->setObjectName(item.id);
        // The item is captured by copy, as the list it comes from is gone when the loop ends.
        connect(tile, &QAbstractButton::clicked, this, [this, item] { apply(item); });
        // Filled row by row: the sixth tile, index 5, goes to row 1, column 1.
        m_grid->addWidget(tile, index / columns, index % columns);
        m_tiles.push_back(tile);
        ++index;
    }
}

// The look changes first, so the callback receives the new one. The event is recorded for each
// click, also when it takes an item off or leaves the look as it was. The grid is not rebuilt
// here, since that would delete the tile whose click is still being handled.
void SnowmanCard::apply(const Item& item)
{
    item.pick(m_look);
    m_callbacks.changed(m_look);
    m_events.capture(u"snowman dressed"_s, {{u"tab"_s, tabText(m_tab).word}, {u"item"_s, item.id}});
    showLook();
}

void SnowmanCard::startOver()
{
    // A default look is the classic snowman, and showLook then disables the button because nothing
    // is left to undo.
    m_look = SnowmanLook();
    m_callbacks.changed(m_look);
    m_events.capture(u"snowman back to classic"_s);
    showLook();
}

void SnowmanCard::showLook()
{
    m_startOver->setEnabled(m_look != SnowmanLook());
    // The tiles stay, so one under the pointer keeps its growth.
    const std::vector<Item> shown = items();
    // Both lengths are checked, so neither list is read past its end if they differ.
    for (std::size_t index = 0; index < m_tiles.size() && index < shown.size(); ++index)
        m_tiles.at(index)->setOn(shown.at(index).on);
}

} // namespace nivola::desk
