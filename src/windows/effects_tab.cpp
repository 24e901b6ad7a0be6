/*
 * Builds a scrolling page with a tile for each weather effect, and keeps its controls in step with
 * the settings. A click or a switch writes to AppSettings; the change signals then run follow(),
 * which reads the settings back and updates marks, switches and visibility in one pass. The
 * `effects` table supplies each tile's title, symbol, detail line and wallpaper. The constructor
 * creates the widgets before it first calls showPapers() and follow(), because both reach through
 * member pointers filled in while building. Wallpaper pictures take a separate path, from the
 * store's change signal through showPapers().
 */
#include "windows/effects_tab.h"

#include "core/app_settings.h"
#include "core/language_choice.h"
#include "kit/capsule.h"
#include "kit/capsule_button.h"
#include "kit/dock_snow_preview.h"
#include "kit/figure/alpha_blur.h"
#include "kit/kit_colours.h"
#include "kit/paint_cache.h"
#include "kit/picture_tile.h"
#include "kit/section_title.h"
#include "kit/symbols.h"
#include "kit/text_label.h"
#include "kit/toggle_switch.h"
#include "kit/wind_tiles.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/wallpaper_store.h"
#include "windows/dock_access.h"
#include "windows/layer.h"
#include "windows/tab_page.h"
#include "windows/two_ways.h"
#include "windows/wallpapers_tab.h"
#include "windows/window_services.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int gridSpacing = 16;
constexpr int gridRowSpacing = 18;
// Serves twice in a tile: between the picture and the rows below it, and between the name and its
// mark.
constexpr int tileSpacing = 6;
constexpr int nameSize = 13; // points
constexpr int markSize = 9; // points
constexpr int detailSize = 11; // points
constexpr int detailLines = 2;
// The shadow's margin comes on top of this, so the widget itself is 30 + 2 * 8 = 46 on a side.
constexpr int effectSymbolSize = 30; // the box of a 26-point symbol
constexpr double symbolShadowOpacity = 0.35;
// Used whole as the margin around the symbol and halved as the blur handed to AlphaBlur.
constexpr double symbolShadowRadius = 8;
constexpr double windSide = 36;
constexpr int rainbowSize = 11; // points
constexpr double rainbowBackingOpacity = 0.45;
constexpr int dockCardGap = 10; // above the card, besides the page's spacing
constexpr int dockCardMargin = 14;
constexpr int dockCardSpacing = 16;
constexpr double dockCardRadius = 12;
constexpr double dockCardOpacity = 0.04;
constexpr int dockTitleSize = 13; // points
constexpr int dockLineSize = 11; // points

using Symbol = void (*)(QPainter& painter, const QRectF& box, const QColor& colour);

// One row of the table below. tile() and optionRow() find a row by casting the enum to an index,
// so each row must stand at the position equal to its effect's enum value; reordering one without
// the other would give tiles the wrong text and picture.
struct Effect {
    ScreenWeather effect = ScreenWeather::snow;
    // A pointer to a member rather than a text: the string is looked up through currentStrings()
    // when the tile is built, so this table does not depend on the language.
    QString Strings::Weather::*title = nullptr;
    Symbol symbol = nullptr;
    QString Strings::Weather::*detail = nullptr; // nothing where the tile has a two-way switch instead
    // Compared with Paper::id in showPapers(); an id the store does not hold leaves the tile
    // without a picture file.
    QStringView paper; // the catalogue's wallpaper the tile shows
};

// The grid's order.
const std::array<Effect, 6> effects{{
    {ScreenWeather::snow, &Strings::Weather::snow, &drawSnowflake, nullptr, u"snow"},
    {ScreenWeather::rain, &Strings::Weather::rain, &drawRainCloud, nullptr, u"rain"},
    {ScreenWeather::sakura, &Strings::Weather::sakura, &drawFlower, &Strings::Weather::sakuraDetail, u"stars"},
    {ScreenWeather::leaves, &Strings::Weather::leaves, &drawLeaf, &Strings::Weather::leavesDetail, u"autumn"},
    {ScreenWeather::fireflies, &Strings::Weather::fireflies, &drawSparkles, &Strings::Weather::firefliesDetail,
        u"fireflies"},
    {ScreenWeather::starfall, &Strings::Weather::starfall, &drawMoonAndStars, &Strings::Weather::starfallDetail,
        u"sky"},
}};

// The widget's own text colour, made fainter. The result is a plain colour, so a caller that keeps
// it, as the labels do, holds the palette of that moment, while DetailText asks again at each
// paint.
QColor secondary(const QWidget* widget)
{
    return withOpacity(widget->palette().color(QPalette::WindowText), secondaryOpacity);
}

// An effect's symbol in white over its picture, lifted by a soft shadow.
class EffectSymbol final : public QWidget {
public:
    explicit EffectSymbol(Symbol symbol, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        // Room for the shadow around the symbol.
        const int side = effectSymbolSize + 2 * int(symbolShadowRadius);
        // With the constants above this gives 46 by 46, which sizeHint() then reports to whatever
        // lays the symbol out.
        setFixedSize(side, side);
    }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn once with its shadow: the sky's flakes pass behind it all the time.
        const double scale = devicePixelRatioF();
        // Symbol and size are fixed after construction, so the screen's scale is the one thing
        // that can make the kept image stale, for instance when the window moves to another
        // screen.
        if (m_picture.isNull() || m_picture.devicePixelRatio() != scale)
            m_picture = picture(scale);
        QPainter(this).drawImage(QPointF(0, 0), m_picture);
    }

private:
    // Renders the symbol in device pixels and composes it over its own blurred shadow. At a scale
    // of 1.5 the 46-unit widget becomes a 69-pixel image and the blur is 8 / 2 * 1.5 = 6.
    QImage picture(double scale) const
    {
        const QSize pixels = (QSizeF(size()) * scale).toSize();
        QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter below works in the widget's logical units, so the
        // symbol's box needs no scaling by hand.
        shape.setDevicePixelRatio(scale);
        shape.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the finished shape is read for the blur.
            QPainter painter(&shape);
            const double side = effectSymbolSize;
            m_symbol(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), Qt::white);
        }
        // The shadow: the shape's coverage blurred, in black.
        QImage result = blurredCoverage(
            shape, AlphaBlur(symbolShadowRadius / 2 * scale), QColor::fromRgbF(0, 0, 0, float(symbolShadowOpacity)));
        // The shadow is already in `result`; the sharp shape goes on last so that it covers the
        // middle of it.
        QPainter painter(&result);
        painter.drawImage(QPointF(0, 0), shape);
        return result;
    }

    Symbol m_symbol;
    QImage m_picture;
};

// "ON" in white on a small blue capsule.
class OnMark final : public QWidget {
public:
    static constexpr int paddingX = 5;
    static constexpr int paddingY = 2;

    OnMark(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        // The font is set on the widget, so sizeHint() measures with the same font that
        // paintEvent() draws with.
        QFont markFont = font();
        markFont.setPixelSize(markSize);
        markFont.setWeight(QFont::Bold);
        setFont(markFont);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // A text 16 wide in a font 11 high gives 16 + 2 * 5 = 26 by 11 + 2 * 2 = 15.
        return {metrics.horizontalAdvance(m_text) + 2 * paddingX, metrics.height() + 2 * paddingY};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsule(QRectF(rect())), accentBlue());
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// A line about an effect, wrapped onto at most two lines, the second cut short with an ellipsis
// when it runs over; it always takes the height of two lines, so the tiles' names line up.
class DetailText final : public QWidget {
public:
    DetailText(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        QFont detailFont = font();
        detailFont.setPixelSize(detailSize);
        setFont(detailFont);
        // The text is painted by hand, so assistive tools would find none without this name.
        setAccessibleName(text);
        // Rounded up so that the second line is not clipped: a line spacing of 13.2 gives 26.4,
        // hence 27.
        setFixedHeight(int(std::ceil(QFontMetricsF(detailFont).lineSpacing() * detailLines)));
        // Ignored across, so a long text wraps to the tile's width instead of widening its grid
        // column.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The key mixes the text, the font and the colour, so a new palette or font leads to a
        // different key and not to the old picture.
        m_cache.draw(*this, painter, qHashMulti(0, m_text, qHash(font()), secondary(this).rgba64()),
            [this](QPainter& picture) { paintText(picture); });
    }

private:
    // Uses QTextLayout to find where the lines break, then draws each piece itself, because the
    // last line may have to be replaced by a shortened one.
    void paintText(QPainter& painter) const
    {
        painter.setPen(secondary(this));
        const QFontMetricsF metrics(font());
        QTextLayout layout(m_text, font());
        layout.beginLayout();
        double y = 0;
        for (int line = 0; line < detailLines; ++line) {
            QTextLine text = layout.createLine();
            // The text ran out before the allowed lines did; the widget keeps its full height all
            // the same.
            if (!text.isValid())
                break;
            text.setLineWidth(width());
            const QString piece = m_text.mid(text.textStart(), text.textLength());
            const bool last = line == detailLines - 1;
            // Text is left over after the last line. With 40 characters, a second line starting at
            // 18 and holding 15 ends at 33, so everything from 18 on goes to elidedText() and is
            // cut to the width there. simplified() turns line breaks into spaces, keeping the
            // remainder on a single line.
            if (last && text.textStart() + text.textLength() < m_text.size()) {
                const QString rest = m_text.mid(text.textStart()).simplified();
                painter.drawText(QPointF(0, y + metrics.ascent()), metrics.elidedText(rest, Qt::ElideRight, width()));
            } else
                painter.drawText(QPointF(0, y + metrics.ascent()), piece.trimmed());
            // Lines are placed by the font's line spacing, the same measure the fixed height was
            // computed from.
            y += metrics.lineSpacing();
        }
        layout.endLayout();
    }

    QString m_text;
    PaintCache m_cache;
};

// The rainbow's label and switch on a dark capsule over the rain picture. A click anywhere on
// the capsule flips the switch, and never reaches the rain's tile under it.
class RainbowBacking final : public QWidget {
public:
    using QWidget::QWidget;

    // The switch is not owned here; makeRainbowSwitch() creates it as a child of this widget.
    void setSwitch(QAbstractButton* toggle) { m_switch = toggle; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsule(QRectF(rect())), QColor::fromRgbF(0, 0, 0, float(rainbowBackingOpacity)));
    }
    // Accepting the left press makes Qt send the matching release here too. Presses of other
    // buttons are ignored and so pass on to the parent.
    void mousePressEvent(QMouseEvent* event) override { event->setAccepted(event->button() == Qt::LeftButton); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // The release must still be inside, so dragging off the capsule cancels the click as it
        // does on an ordinary button. click() takes the same route as pressing the switch itself,
        // so its clicked handler runs either way.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_switch)
            m_switch->click();
    }

private:
    QAbstractButton* m_switch = nullptr;
};

} // namespace

// Builds the page from top to bottom, connects it to its sources, then fills it once by hand,
// since the signals report only later changes. Settings and dock access are held by reference and
// must outlive the page; the wallpapers may be null.
EffectsTab::EffectsTab(WindowServices& services, DockAccess& dockAccess, QWidget* parent)
    : QWidget(parent)
    , m_settings(services.settings)
    , m_dockAccess(dockAccess)
    , m_wallpapers(services.wallpapers)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tabPageMargin, tabPageMargin, tabPageMargin, tabPageMargin + tabPageBottomExtra);
    column->setSpacing(tabPageSpacing);
    column->addWidget(header());
    column->addWidget(grid(services));
    column->addWidget(makeDockCard(services.clock));
    column->addStretch(1);

    scrollPage(*this, content);

    // These share one pointer type and can be looped over; the signals for weather and wind are
    // connected separately below.
    for (const auto signal :
        {&AppSettings::heavySnowChanged, &AppSettings::lightningChanged, &AppSettings::rainbowChanged,
            &AppSettings::matchWeatherChanged, &AppSettings::randomWeatherChanged, &AppSettings::matchSeasonChanged})
        connect(&m_settings, signal, this, &EffectsTab::follow);
    connect(&m_settings, &AppSettings::weatherChanged, this, &EffectsTab::follow);
    connect(&m_settings, &AppSettings::windChanged, this, &EffectsTab::follow);
    connect(&m_dockAccess, &DockAccess::allowedChanged, this, &EffectsTab::follow);
    if (m_wallpapers)
        connect(&m_wallpapers->store, &WallpaperStore::changed, this, &EffectsTab::showPapers);
    // Coming back to the program may follow a change of the desktop.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // refresh() is asked only on becoming active; if the answer differs, allowedChanged brings
        // it to follow().
        if (state == Qt::ApplicationActive)
            m_dockAccess.refresh();
    });
    showPapers();
    // Comes after the widgets have been put into the page: follow() calls setVisible(), and
    // showing a widget that has no parent would open it as a window of its own.
    follow();
}

// Matches each tile with its wallpaper by id. It runs again at each change of the store, so a
// paper that arrives later fills its tile and one that disappears empties it.
void EffectsTab::showPapers()
{
    for (const Effect& each : effects) {
        PictureTile* tile = tileOf(each.effect).picture;
        PictureTile::Picture picture = tile->picture();
        // Cleared first, so that without a store or a matching paper the tile falls back to having
        // no file. The other fields keep what tile() gave them.
        picture.file.reset();
        if (m_wallpapers) {
            const std::vector<Paper>& papers = m_wallpapers->store.papers();
            const auto paper = std::find_if(
                papers.begin(), papers.end(), [&](const Paper& candidate) { return candidate.id == each.paper; });
            if (paper != papers.end())
                picture.file = paper->picture;
        }
        // A change of the store may concern other papers, so tiles whose file stayed the same are
        // left untouched.
        if (picture.file != tile->picture().file)
            tile->setPicture(std::move(picture));
    }
}

// Lays out the title and its line on the left, taking the spare width, and the button that turns
// effects off on the right.
QWidget* EffectsTab::header()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    m_heading = new QVBoxLayout;
    m_heading->setSpacing(tabHeaderSpacing);
    m_title = new SectionTitle(currentStrings().home.pickAnEffect, box);
    m_heading->addWidget(m_title);
    QLabel* line = textLabel(currentStrings().home.pickAnEffectLine, tabLineSize, QFont::Normal, secondary(this), box);
    line->setWordWrap(true);
    m_heading->addWidget(line);
    row->addLayout(m_heading, 1);
    m_turnOff = new QuietButton(currentStrings().home.turnOffEffects, false, box);
    // Nothing is updated here: the settings' own signals lead to follow(), which also hides the
    // button.
    connect(m_turnOff, &QAbstractButton::clicked, &m_settings, &AppSettings::turnOffEffects);
    // Its room is kept while it is away, so the grid below never jumps when it comes or goes.
    QSizePolicy policy = m_turnOff->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_turnOff->setSizePolicy(policy);
    row->addWidget(m_turnOff, 0, Qt::AlignTop);
    // The heading's first line stands on the button's baseline.
    const QFontMetrics titleMetrics(m_title->font());
    const QFontMetrics buttonMetrics(m_turnOff->font());
    // The baseline of text centred in the capsule, measured from its top. With a capsule 28 high,
    // an ascent of 12 and a descent of 3 it is (28 + 12 - 3) / 2 = 18.
    const int buttonBaseline = (CapsuleButton::capsuleHeight + buttonMetrics.ascent() - buttonMetrics.descent()) / 2;
    // The title moves down by the difference: for a baseline at 18 and a title ascent of 15, by 3.
    // A title whose ascent is larger stays at the top, as a margin must not be negative.
    m_heading->setContentsMargins(0, std::max(0, buttonBaseline - titleMetrics.ascent()), 0, 0);
    return box;
}

QWidget* EffectsTab::grid(WindowServices& services)
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(gridSpacing);
    layout->setVerticalSpacing(gridRowSpacing);
    // Equal stretch shares the spare width evenly among the columns.
    for (int column = 0; column < columns; ++column)
        layout->setColumnStretch(column, 1);
    // Fills row by row: with three columns, index 4 lands in row 4 / 3 = 1, column 4 % 3 = 1.
    for (std::size_t i = 0; i < effects.size(); ++i)
        layout->addWidget(tile(effects.at(i).effect, services), int(i) / columns, int(i) % columns);
    return grid;
}

// Creates one tile and records its parts in m_tiles, where follow(), showPapers() and the
// accessors look them up by effect. Snow also gets the wind tiles and rain the rainbow switch.
QWidget* EffectsTab::tile(ScreenWeather effect, WindowServices& services)
{
    const Effect& shown = effects.at(std::size_t(effect));
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tileSpacing);
    Tile& tile = m_tiles.at(std::size_t(effect));

    tile.picture = new PictureTile(services.thumbnails, services.clock, box);
    // Starts without a file; showPapers() fills that in and leaves the remaining fields alone.
    tile.picture->setPicture({std::nullopt, u"effect "_s + rawValue(effect), 0, tileAspect, tileSide});
    // Clicking the effect that is already chosen sets an empty Weather, so a tile turns its effect
    // off as well as on.
    tile.picture->setAction(
        [this, effect] { m_settings.setWeather(m_settings.weather() == effect ? Weather() : Weather(effect)); });
    tile.symbol = new EffectSymbol(shown.symbol);
    tile.picture->setCaption(tile.symbol);
    if (effect == ScreenWeather::snow) {
        // A child of the picture, so it sits on top of it, but outside any layout;
        // placeWindTiles() must position it by hand.
        m_windTiles = new WindTiles(m_settings.wind(), windSide, false, true, services.clock, tile.picture);
        connect(m_windTiles, &WindTiles::windPicked, &m_settings, &AppSettings::setWind);
        // Reports the picture's resizes to eventFilter(), which centres the wind tiles again.
        tile.picture->installEventFilter(this);
    }
    if (effect == ScreenWeather::rain)
        tile.picture->setAccessory(makeRainbowSwitch(services.clock));
    column->addWidget(tile.picture);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(tileSpacing);
    nameRow->addWidget(textLabel(currentStrings().weather.*shown.title, nameSize, QFont::DemiBold,
                           palette().color(QPalette::WindowText), box),
        0, Qt::AlignVCenter);
    tile.mark = new OnMark(currentStrings().home.on, box);
    nameRow->addWidget(tile.mark, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    column->addWidget(optionRow(effect, services.clock));
    column->addStretch(1);
    return box;
}

// Returns the row under the name: the detail line if the table has one, else a two-way switch. The
// final branch takes whatever is not snow to be rain, so a further effect without a detail would
// be wired to the rain's settings.
QWidget* EffectsTab::optionRow(ScreenWeather effect, Clock& clock)
{
    const Effect& shown = effects.at(std::size_t(effect));
    // Needs no parent here, because adding it to the column in tile() gives it one.
    if (shown.detail)
        return new DetailText(currentStrings().weather.*shown.detail, nullptr);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    TwoWays* ways = nullptr;
    if (effect == ScreenWeather::snow) {
        ways = m_snowWays = new TwoWays(currentStrings().home.snow, currentStrings().home.heavySnow, clock, row);
        // The variant is stored before the effect is chosen, so snow that starts through this
        // switch starts with the right strength.
        connect(ways, &TwoWays::picked, this, [this](bool heavy) {
            m_settings.setHeavySnow(heavy);
            variantPicked(ScreenWeather::snow);
        });
    } else {
        ways = m_rainWays
            = new TwoWays(currentStrings().weather.rain, currentStrings().weather.thunderstorm, clock, row);
        connect(ways, &TwoWays::picked, this, [this](bool storm) {
            m_settings.setLightning(storm);
            variantPicked(ScreenWeather::rain);
        });
    }
    layout->addWidget(ways);
    layout->addStretch(1);
    return row;
}

// Creates the capsule with its label and switch, which tile() places on the rain picture as an
// accessory.
QWidget* EffectsTab::makeRainbowSwitch(Clock& clock)
{
    constexpr int leading = 9;
    constexpr int trailing = 5;
    constexpr int vertical = 4;
    constexpr int labelGap = 6;
    auto* backing = new RainbowBacking;
    auto* row = new QHBoxLayout(backing);
    row->setContentsMargins(leading, vertical, trailing, vertical);
    row->setSpacing(labelGap);
    row->addWidget(textLabel(currentStrings().home.rainbow, rainbowSize, QFont::DemiBold, Qt::white, backing));
    auto* toggle = new ToggleSwitch(ToggleSwitch::small, clock, backing);
    toggle->setAccessibleName(currentStrings().home.rainbow);
    backing->setSwitch(toggle);
    m_rainbow = toggle;
    // Turning the rainbow on shows it with rain; turning it off leaves the effect alone.
    connect(toggle, &QAbstractButton::clicked, this, [this](bool on) {
        m_settings.setRainbow(on);
        if (on && m_settings.weather() != ScreenWeather::rain)
            m_settings.setWeather(ScreenWeather::rain);
    });
    row->addWidget(toggle);
    return backing;
}

// Builds the card with the preview on the left and two texts on the right. follow() decides
// whether it shows.
QWidget* EffectsTab::makeDockCard(Clock& clock)
{
    // The card stands a little apart from the grid.
    m_dockCard = new QWidget;
    // The gap is a margin inside the outer widget, so hiding m_dockCard removes the gap along with
    // the card.
    auto* gap = new QVBoxLayout(m_dockCard);
    gap->setContentsMargins(0, dockCardGap, 0, 0);
    auto* card = faintCard(dockCardOpacity, dockCardRadius, m_dockCard);
    gap->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(dockCardMargin, dockCardMargin, dockCardMargin, dockCardMargin);
    row->setSpacing(dockCardSpacing);
    row->addWidget(new DockSnowPreview(clock, card), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    // This stretch and the one after the texts centre them vertically beside the preview.
    words->addStretch(1);
    words->addWidget(textLabel(
        currentStrings().home.dockTitle, dockTitleSize, QFont::DemiBold, palette().color(QPalette::WindowText), card));
    QLabel* line = textLabel(currentStrings().home.dockLine, dockLineSize, QFont::Normal, secondary(this), card);
    line->setWordWrap(true);
    words->addWidget(line);
    words->addStretch(1);
    row->addLayout(words, 1);
    return m_dockCard;
}

// Shared by the snow and rain switches. An effect already running is left as it is, and unlike a
// click on the picture this never turns it off.
void EffectsTab::variantPicked(ScreenWeather effect)
{
    if (m_settings.weather() != effect)
        m_settings.setWeather(effect);
}

// Brings the controls in line with the settings, whichever signal called. It reads the complete
// state each time, so the order in which several settings change does not matter.
void EffectsTab::follow()
{
    // May be empty. An empty value equals no effect, so no tile is then picked and no mark shows.
    const Weather chosen = m_settings.weather();
    for (const Effect& each : effects) {
        const Tile& tile = tileOf(each.effect);
        const bool picked = chosen == each.effect;
        if (tile.picture->picked() != picked)
            tile.picture->setPicked(picked);
        tile.mark->setVisible(picked);
    }
    const bool snowing = chosen == ScreenWeather::snow;
    // The symbol and the wind tiles share the middle of the snow picture, so exactly one of them
    // is visible.
    tileOf(ScreenWeather::snow).symbol->setVisible(!snowing);
    m_windTiles->setVisible(snowing);
    m_windTiles->setWind(m_settings.wind());
    placeWindTiles();
    // The switches are set only when they differ, so a change made by the user's own click does
    // not set the same state a second time.
    if (m_snowWays->second() != m_settings.heavySnow())
        m_snowWays->setSecond(m_settings.heavySnow());
    if (m_rainWays->second() != m_settings.lightning())
        m_rainWays->setSecond(m_settings.lightning());
    if (m_rainbow->isChecked() != m_settings.rainbow())
        m_rainbow->setChecked(m_settings.rainbow());

    // The automatic modes count too: with one of them on, the button stays available even while no
    // weather is chosen at the moment.
    const bool anyOn
        = chosen.has_value() || m_settings.matchWeather() || m_settings.randomWeather() || m_settings.matchSeason();
    m_turnOff->setVisible(anyOn);

    m_dockCard->setVisible(!m_dockAccess.allowed());
}

// Watches the snow picture for resizes. It returns the base class's answer, so the event still
// reaches the picture.
bool EffectsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == picture(ScreenWeather::snow))
        placeWindTiles();
    return QWidget::eventFilter(watched, event);
}

// Centres the wind tiles in the picture's area. Both follow() and eventFilter() call it, since
// either a change of state or a change of size can leave them misplaced.
void EffectsTab::placeWindTiles()
{
    const QRect area = picture(ScreenWeather::snow)->pictureArea().toAlignedRect();
    // In a picture smaller than the preferred size the tiles shrink to fit rather than stick out.
    const QSize size = m_windTiles->sizeHint().boundedTo(area.size());
    // Half the size is taken from the centre: for tiles 108 by 36 around (149, 93) the corner is
    // (95, 75).
    m_windTiles->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

} // namespace nivola::windows
