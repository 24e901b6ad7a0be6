/*
 * Builds the wallpapers page and turns clicks on it into wallpaper changes: a card for following
 * the weather, a row for aiming at one screen, and a grid of tiles. A pick goes through choose,
 * which offers it to the store first and, if the store does not take it for download, hands it to
 * the setter. The outcome comes back through setPicked, directly or by the store's signal after a
 * download, and from there to the tiles' marks and the open day-and-night chooser. The grid's
 * widgets live in m_cells, which fillGrid throws away and builds anew when the store's papers
 * change, so handlers that outlast a rebuild must not hold on to a cell. The aimed screen,
 * m_target, is empty for all screens and is checked again at each use.
 */
#include "windows/wallpapers_tab.h"

#include "core/app_settings.h"
#include "core/click_label.h"
#include "core/language_choice.h"
#include "core/titles.h"
#include "core/usage_events.h"
#include "kit/chips.h"
#include "kit/kit_colours.h"
#include "kit/picture_tile.h"
#include "kit/section_title.h"
#include "kit/switch_row.h"
#include "kit/symbols.h"
#include "kit/text_label.h"
#include "kit/thumbnail_source.h"
#include "kit/toast.h"
#include "kit/toggle_switch.h"
#include "platform/defaults.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/day_part.h"
#include "wallpapers/desktop_picture_setter.h"
#include "wallpapers/resolution.h"
#include "wallpapers/wallpaper_store.h"
#include "wallpapers/weather_wallpaper.h"
#include "windows/day_times.h"
#include "windows/download_ring.h"
#include "windows/layer.h"
#include "windows/resolution_button.h"
#include "windows/tab_page.h"
#include "windows/tile_capsule.h"
#include "windows/wallpaper_symbols.h"
#include "windows/window_texts.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int cellSpacing = 6;
constexpr int rowPadding = 10;
constexpr double rowRadius = 12;
constexpr double rowOpacity = 0.05;
constexpr int chipsIndent = 34; // under the row's texts, past its symbol
constexpr int wallpaperTitleSize = 13;
constexpr int linkSize = 11;
constexpr int wallpaperGridRowSpacing = 18;

// The link under a tile: its text in the program's blue, underlined under the pointer.
class LinkButton final : public QAbstractButton {
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        QFont linkFont = font();
        linkFont.setPixelSize(linkSize);
        setFont(linkFont);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Hover makes the button repaint as the pointer enters and leaves, which the underline
        // drawn in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }
    // A minimum width of zero lets the caption row squeeze the link, whose text is then elided
    // when painted.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont shown = font();
        shown.setUnderline(underMouse());
        painter.setFont(shown);
        painter.setPen(isDown() ? accentBlue().darker(130) : accentBlue());
        painter.drawText(
            rect(), Qt::AlignRight | Qt::AlignVCenter, QFontMetrics(shown).elidedText(text(), Qt::ElideRight, width()));
    }
};

// The tile's controls over its picture: the resolution button at the bottom-left corner, the
// day-and-night button at the bottom-right one. Clicks between them reach the tile.
class TileControls final : public QWidget {
public:
    explicit TileControls(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // The stretch stands between the two places: setLeading inserts before it and setTrailing
        // appends after it, so they may be called in either order, or just one of them.
        row->addStretch(1);
    }

    void setLeading(QWidget* widget)
    {
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, widget, 0, Qt::AlignBottom);
    }
    void setTrailing(QWidget* widget) { static_cast<QHBoxLayout*>(layout())->addWidget(widget, 0, Qt::AlignBottom); }

    // The width asks for all the room there is, so that the two controls can reach the opposite
    // corners.
    QSize sizeHint() const override { return {QWIDGETSIZE_MAX, TileCapsule::capsuleHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The layout is run at once, since the mask is cut from the children's geometry and would
        // otherwise follow their old places.
        layout()->activate();
        cutToControls();
    }
    // A control that grows (a longer choice's name) is laid out anew: the cut follows it.
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest)
            cutToControls();
        return handled;
    }

private:
    // Only the controls take clicks; the picture takes the rest.
    void cutToControls()
    {
        QRegion controls;
        for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            controls += child->geometry();
        // An empty region would count as no mask at all and this widget would swallow the clicks
        // meant for the tile, so without controls a single pixel stands in.
        setMask(controls.isEmpty() ? QRegion(0, 0, 1, 1) : controls);
    }
};

QString readResolution(const Paper& paper, const Defaults& defaults)
{
    // The choice is kept in its raw text form, which lets loadResolutions compare whole maps to
    // find out whether something changed.
    return rawValue(resolution(paper, defaults));
}

} // namespace

WallpapersTab::WallpapersTab(WallpaperParts& parts, AppSettings& settings, UsageEvents& events, Toast& toast,
    ThumbnailSource& thumbnails, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_parts(parts)
    , m_settings(settings)
    , m_events(events)
    , m_toast(toast)
    , m_thumbnails(thumbnails)
    , m_clock(clock)
    , m_screens(parts.screens())
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tabPageMargin, tabPageMargin, tabPageMargin, tabPageMargin + tabPageBottomExtra);
    column->setSpacing(tabPageSpacing);
    m_title = new SectionTitle(homeTexts().wallpapersTitle, content);
    column->addWidget(m_title);
    column->addWidget(followCard());
    m_screensHolder = new QWidget(content);
    auto* holder = new QVBoxLayout(m_screensHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_screensHolder);
    m_grid = new QWidget(content);
    // fillGrid later casts this widget's layout to a QGridLayout, so the kind of layout must stay
    // the same.
    tileGrid(*m_grid, gridColumns, gridSpacing, tabColumnMinimum)->setVerticalSpacing(wallpaperGridRowSpacing);
    column->addWidget(m_grid);
    column->addStretch(1);
    scrollPage(*this, content);

    // Loaded before the grid exists: there are no tiles to update yet, and the map becomes the
    // baseline that later calls compare with.
    loadResolutions();
    fillScreensRow();
    fillGrid();

    WallpaperStore& store = m_parts.store;
    // The resolutions are read again as well, since their map has one entry per paper and the
    // papers may be others now.
    connect(&store, &WallpaperStore::changed, this, [this] {
        loadResolutions();
        fillGrid();
    });
    connect(&store, &WallpaperStore::waitingChanged, this, &WallpapersTab::updateRings);
    connect(&store, &WallpaperStore::fractionChanged, this, &WallpapersTab::updateRings);
    connect(&store, &WallpaperStore::went, this, &WallpapersTab::storeWent);
    connect(&m_settings, &AppSettings::wallpaperFollowsWeatherChanged, m_followRow, &SwitchRow::setOn);
    connect(&m_parts.setter.defaults(), &Defaults::changedOutside, this, &WallpapersTab::loadResolutions);
    // Any change of the screens may change the choices: their names, their order, which is there.
    const auto watchScreen
        = [this](QScreen* screen) { connect(screen, &QScreen::geometryChanged, this, &WallpapersTab::screensChanged); };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // A screen plugged in later needs its own geometry connection; that of a removed screen ends
    // with its QScreen object.
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        screensChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &WallpapersTab::screensChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &WallpapersTab::screensChanged);
}

WallpapersTab::~WallpapersTab()
{
    // The chooser holds a reference to this tab, so it has to go while the tab still stands.
    delete m_dayTimes;
}

QWidget* WallpapersTab::followCard()
{
    QWidget* card = faintCard(rowOpacity, rowRadius, nullptr);
    auto* row = new QVBoxLayout(card);
    row->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    m_followRow
        = new SwitchRow(&drawCloudAndSun, homeTexts().followWeather, homeTexts().followWeatherHelp, m_clock, card);
    // The stored state is set before the handler is connected, so building the page cannot change
    // the wallpaper.
    m_followRow->setOn(m_settings.wallpaperFollowsWeather());
    connect(m_followRow, &SwitchRow::switched, this, &WallpapersTab::followWeatherSwitched);
    row->addWidget(m_followRow);
    return card;
}

void WallpapersTab::followWeatherSwitched(bool on)
{
    m_settings.setWallpaperFollowsWeather(on);
    // Switching off only stores the setting; the wallpaper on the screen stays as it is.
    if (!on)
        return;
    if (const Weather shown = m_settings.shownWeather()) {
        // Without a variant in return, the marks stay on the earlier choice.
        if (const std::optional<QString> variant = m_parts.weather.apply(*shown))
            setPicked(*variant);
    }
}

void WallpapersTab::fillScreensRow()
{
    // The chips are a child of this row and go with it. Both pointers are cleared at once because
    // the early return below leaves the page without a row.
    delete m_screensRow;
    m_screensRow = nullptr;
    m_screenChips = nullptr;
    // Where one setting holds the picture of every screen, there is nothing to aim at.
    if (m_screens.size() < 2 || !m_parts.setter.perScreen()) {
        m_screensHolder->hide();
        return;
    }
    m_screensRow = faintCard(rowOpacity, rowRadius, m_screensHolder);
    auto* column = new QVBoxLayout(m_screensRow);
    column->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    column->setSpacing(rowPadding);
    // The switch row's look without its switch: symbol and two lines.
    auto* heading = new SwitchRow(
        &drawTwoDisplays, homeTexts().wallpaperScreens, homeTexts().wallpaperScreensHelp, m_clock, m_screensRow);
    heading->toggle()->hide();
    column->addWidget(heading);

    // The first chip stands for all screens, which shifts the screens by one: chip 2 is
    // m_screens[1].
    QStringList labels{homeTexts().allScreens};
    for (const ScreenChoice& screen : m_screens)
        labels.append(screen.name);
    m_screenChips = new Chips(labels, m_clock, m_screensRow);
    auto* chipsRow = new QHBoxLayout;
    chipsRow->setContentsMargins(chipsIndent, 0, 0, 0);
    chipsRow->addWidget(m_screenChips);
    column->addLayout(chipsRow);
    // The index is looked up in m_screens at the click. That fits because screensChanged rebuilds
    // this row whenever it replaces the list; changing the list alone would aim at the wrong
    // screen.
    connect(m_screenChips, &Chips::picked, this,
        [this](int index) { setTarget(index <= 0 ? QString() : m_screens.at(std::size_t(index - 1)).id); });
    const auto chosen
        = std::ranges::find_if(m_screens, [this](const ScreenChoice& screen) { return screen.id == m_target; });
    // The reverse of the shift: the screen at place 1 selects chip 2, while an empty or unknown
    // target selects chip 0.
    m_screenChips->setSelection(chosen == m_screens.end() ? 0 : int(chosen - m_screens.begin()) + 1);
    m_screensHolder->layout()->addWidget(m_screensRow);
    m_screensHolder->show();
}

void WallpapersTab::fillGrid()
{
    // An open chooser is anchored to a capsule of a cell that is about to be deleted, so it is
    // closed first.
    delete m_dayTimes;
    for (const Cell& cell : m_cells)
        delete cell.tile->parentWidget();
    m_cells.clear();
    auto* layout = static_cast<QGridLayout*>(m_grid->layout());
    int place = 0;
    for (const Paper& paper : m_parts.store.papers()) {
        Cell cell{paper};
        auto* box = new QWidget(m_grid);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(cellSpacing);

        cell.tile = new PictureTile(m_thumbnails, m_clock, box);
        cell.tile->setPicture({tilePicture(paper), u"wallpaper "_s + paper.id, 0, tileAspect, tileSide});
        // The handler keeps its own copy of the paper and does not lean on the store's list, which
        // may change.
        cell.tile->setAction([this, paper] { choose(paper, std::nullopt, u"tile"_s); });
        cell.ring = new DownloadRing(m_clock);
        cell.tile->setCaption(cell.ring, Qt::AlignCenter);
        // Hidden only until updateRings runs at the end, which shows it again if the store is
        // fetching this paper, so a rebuild in mid-download keeps the ring.
        cell.ring->hide();
        // A paper with neither a day-long version nor a normal picture gets no controls, and its
        // tile no accessory.
        if (paper.daylong || paper.normalPicture) {
            auto* controls = new TileControls;
            if (paper.daylong) {
                cell.dayAndNight = new TileCapsule(&drawSunOverHorizon, homeTexts().dayAndNight, controls);
                cell.dayAndNight->setToolTip(homeTexts().dayAndNightHelp);
                // Only the id is captured; openDayTimes looks for the cell anew among those that
                // exist at the click.
                connect(cell.dayAndNight, &QAbstractButton::clicked, this, [this, id = paper.id] {
                    lastClickLabel() = u"day and night "_s + id;
                    openDayTimes(id);
                });
                controls->setTrailing(cell.dayAndNight);
            }
            if (paper.normalPicture) {
                cell.resolution = new ResolutionButton(*this, paper, controls);
                controls->setLeading(cell.resolution);
            }
            cell.tile->setAccessory(controls);
        }
        column->addWidget(cell.tile);

        auto* caption = new QHBoxLayout;
        caption->setSpacing(cellSpacing);
        cell.title = textLabel(
            wallpapers::title(paper), wallpaperTitleSize, QFont::DemiBold, palette().color(QPalette::WindowText), box);
        caption->addWidget(cell.title, 1);
        cell.withWeather = new LinkButton(homeTexts().withWeather(core::title(paper.weather)), box);
        connect(cell.withWeather, &QAbstractButton::clicked, this, [this, paper] {
            lastClickLabel() = u"with weather "_s + paper.id;
            choose(paper, std::nullopt, u"with weather"_s);
            // This runs whatever came of choose: the weather is set even when the picture is still
            // downloading or could not be set.
            m_settings.setWeather(paper.weather);
        });
        caption->addWidget(cell.withWeather, 0, Qt::AlignVCenter);
        column->addLayout(caption);

        // Cells fill row by row: with three columns, place 4 would land in row 1, column 1, both
        // counted from 0.
        layout->addWidget(box, place / gridColumns, place % gridColumns, Qt::AlignTop);
        m_cells.push_back(cell);
        ++place;
    }
    // The new tiles start without marks or rings and take them from m_picked and the store, which
    // outlive the rebuild.
    updateMarks();
    updateRings();
}

QString WallpapersTab::tilePicture(const Paper& paper) const
{
    // The tile shows the version the setter would use on the main screen, falling back to the
    // usual picture if the paper has no normal one.
    if (m_parts.setter.normalOnMain(paper))
        return paper.normalPicture.value_or(paper.picture);
    return paper.picture;
}

void WallpapersTab::choose(const Paper& paper, const std::optional<QString>& variant, const QString& how)
{
    // Without a variant the paper's own id is the choice: "sky" stands for the plain picture,
    // "sky-day" for the one that changes with the day.
    const QString chosen = variant.value_or(paper.id);
    // When the store takes the request, the marks stay where they are until its `went` signal
    // reaches storeWent.
    if (m_parts.store.request(paper, chosen, how, targetScreen())) {
        m_toast.show(homeTexts().wallpaperDownloading);
        return;
    }
    // A failure also leaves m_picked alone, so the marks never show a choice that was not set.
    if (!m_parts.setter.set(paper, chosen, how, targetScreen())) {
        m_toast.show(homeTexts().wallpaperFailed);
        return;
    }
    setPicked(chosen);
    // The day-long choice gets a message about the next change instead of the plain confirmation.
    m_toast.show(chosen == paper.id + u"-day"_s ? dayPartLine() : homeTexts().wallpaperSet);
}

void WallpapersTab::pickDayPart(const Paper& paper, const QString& variant)
{
    // Both kinds take the same path; only the reason passed along differs, "changes with day" for
    // "sky-day" and "kept time" for a single part.
    choose(paper, variant, variant == paper.id + u"-day"_s ? u"changes with day"_s : u"kept time"_s);
}

std::optional<QString> WallpapersTab::targetScreen() const
{
    // No value means all screens. A target the setter does not know, such as a screen just
    // unplugged, counts as none, though m_target itself is left for screensChanged to clear.
    if (m_target.isEmpty() || !m_parts.setter.hasScreen(m_target))
        return std::nullopt;
    return m_target;
}

std::optional<QString> WallpapersTab::lastForTarget() const
{
    if (const std::optional<QString> target = targetScreen()) {
        for (const PictureScreen& screen : m_parts.setter.screens()) {
            if (screenIdentity(screen) == *target)
                return m_parts.setter.lastWallpaper(screen);
        }
    }
    // The general entry answers both when no screen is aimed at and when the target is not found
    // among the setter's screens.
    return m_parts.setter.defaults().text(u"lastWallpaper"_s);
}

QString WallpapersTab::dayPartLine() const
{
    const QDateTime next = m_parts.setter.nextChange();
    // Parts begin at minutes counted from midnight, so a change at 6:30 is looked up as 390 and
    // has to match a start exactly.
    const int minute = next.time().hour() * 60 + next.time().minute();
    const auto part = std::ranges::find_if(dayParts, [minute](const DayPart& each) { return each.start == minute; });
    // If no part begins at that minute the name stays empty; a name without a translation is shown
    // as it is.
    const QString name = part == dayParts.end() ? QString() : QString::fromLatin1(part->name);
    return homeTexts().dayOn(
        homeTexts().times.value(name, name), QLocale().toString(next.time(), QLocale::ShortFormat));
}

void WallpapersTab::setTarget(const QString& target)
{
    // Stored first, because targetScreen reads it just below.
    m_target = target;
    std::optional<QString> picked;
    if (const std::optional<QString> screen = targetScreen()) {
        for (const PictureScreen& each : m_parts.setter.screens()) {
            if (screenIdentity(each) == *screen)
                picked = m_parts.setter.lastWallpaper(each);
        }
    }
    // With all screens aimed at, `picked` is still empty here, and setPicked then takes the marks
    // off the tiles.
    setPicked(picked);
    updateTitle();
}

void WallpapersTab::screensChanged()
{
    m_screens = m_parts.screens();
    const bool kept
        = std::ranges::any_of(m_screens, [this](const ScreenChoice& screen) { return screen.id == m_target; });
    // A target whose screen has gone falls back to all screens. This must come before the row and
    // the title are renewed, as both read m_target.
    if (!m_target.isEmpty() && !kept)
        m_target.clear();
    fillScreensRow();
    updateTitle();
}

void WallpapersTab::updateTitle()
{
    const auto chosen
        = std::ranges::find_if(m_screens, [this](const ScreenChoice& screen) { return screen.id == m_target; });
    // The test for an empty target keeps a screen that has an empty id from being taken for the
    // chosen one.
    const QString title = chosen == m_screens.end() || m_target.isEmpty() ? homeTexts().wallpapersTitle
                                                                          : homeTexts().wallpapersTitleOn(chosen->name);
    // Capitals depend on the language (a Turkish i becomes a dotted İ), so the interface
    // language's locale makes them.
    m_title->setText(titleLocale(currentLanguage()).toUpper(title));
}

void WallpapersTab::loadResolutions()
{
    std::map<QString, QString> loaded;
    for (const Paper& paper : m_parts.store.papers())
        loaded.try_emplace(paper.id, readResolution(paper, m_parts.setter.defaults()));
    // This is called on each show and on outside changes of the settings; when the choices are the
    // same, the tiles are left untouched.
    if (loaded == m_resolutions)
        return;
    m_resolutions = std::move(loaded);
    for (const Cell& cell : m_cells) {
        PictureTile::Picture picture = cell.tile->picture();
        picture.file = tilePicture(cell.paper);
        // A changed resolution need not change the tile's file, so the picture is set again only
        // where the file differs.
        if (picture.file != cell.tile->picture().file)
            cell.tile->setPicture(picture);
        if (cell.resolution)
            cell.resolution->refresh();
    }
}

DayTimes* WallpapersTab::dayTimes() const
{
    return m_dayTimes;
}

void WallpapersTab::openDayTimes(const QString& id)
{
    // At most one chooser is open, and a new one replaces it even if it belongs to the same tile.
    delete m_dayTimes;
    const auto cell = std::ranges::find_if(m_cells, [&id](const Cell& each) { return each.paper.id == id; });
    // The cell may have gone since the click was set up; nothing is opened or counted then.
    if (cell == m_cells.end() || !cell->paper.daylong || !cell->dayAndNight)
        return;
    m_events.capture(u"wallpaper times opened"_s, {{u"wallpaper"_s, id}});
    m_dayTimes = new DayTimes(*this, cell->paper, cell->dayAndNight);
    m_dayTimes->showAbove();
}

void WallpapersTab::setPicked(std::optional<QString> picked)
{
    // The new choice is stored before the marks and the chooser are renewed, because both draw
    // themselves from the tab's state.
    m_picked = std::move(picked);
    updateMarks();
    if (m_dayTimes)
        m_dayTimes->refresh();
}

void WallpapersTab::storeWent(const QString& variant)
{
    // The second half of a choice that choose left to the download: the mark moves only now that
    // the picture is in place.
    setPicked(variant);
    m_toast.show(homeTexts().wallpaperSet);
}

void WallpapersTab::updateMarks()
{
    // The setter's exact reading of a choice: "skyline" is no variant of "sky".
    const std::optional<Paper> owner = m_picked ? m_parts.setter.paperOf(*m_picked) : std::nullopt;
    for (const Cell& cell : m_cells) {
        // Without a choice, or with one the setter assigns to no paper, there is no owner and
        // every tile loses its mark.
        const bool picked = owner && owner->id == cell.paper.id;
        if (cell.tile->picked() != picked)
            cell.tile->setPicked(picked);
        if (cell.dayAndNight)
            cell.dayAndNight->setMarked(picked && *m_picked != cell.paper.id);
    }
}

void WallpapersTab::updateRings()
{
    const std::optional<WallpaperStore::Waiting>& waiting = m_parts.store.waiting();
    for (const Cell& cell : m_cells) {
        const bool fetching = waiting && waiting->paper == cell.paper.id;
        if (fetching)
            cell.ring->setFraction(m_parts.store.fraction());
        cell.ring->setVisible(fetching);
    }
}

void WallpapersTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches resolution choices that changed while the page was hidden.
    loadResolutions();
}

} // namespace nivola::windows
