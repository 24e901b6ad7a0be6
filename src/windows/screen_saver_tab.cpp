/*
 * Builds the screen saver's settings page and keeps it in step with the ScreenSaver object it
 * edits. The switches, chips and tiles only write to the saver; its change signals then run
 * follow(), which reads the state back into the widgets. The desktop warning takes a longer way:
 * checkWarning() asks on a pool thread, the answer is posted back to the page's thread, and
 * warningAnswered() stores it and calls follow(). The vectors of tiles, ids and try buttons share
 * one index, with the desktop at 0.
 */
#include "windows/screen_saver_tab.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "core/usage_events.h"
#include "kit/capsule_button.h"
#include "kit/chips.h"
#include "kit/hairline.h"
#include "kit/kit_colours.h"
#include "kit/picture_tile.h"
#include "kit/section_title.h"
#include "kit/switch_row.h"
#include "kit/symbols.h"
#include "kit/text_label.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "weather/screen_saver.h"
#include "windows/layer.h"
#include "windows/tab_page.h"
#include "windows/tile_caption.h"
#include "windows/try_button.h"
#include "windows/window_texts.h"
#include "windows/windows_log.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int cardSpacing = 12;
constexpr int cardMargin = 10;
constexpr double cardRadius = 12;
constexpr double cardOpacity = 0.05;
constexpr int rowIndent = 30;
constexpr int minutesSpacing = 12;
constexpr int warningSpacing = 10;
constexpr int warningButtonGap = 12; // at least, between the warning and its button
constexpr int saverGridSpacing = 16;
constexpr int gridColumns = 2;
// Goes through setPicture(), show() and the comparison in follow() just as a built-in picture's id
// does.
const QString desktopId = u"desktop"_s;

// The settings' faint rounded backing.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The fill is the palette's text colour at 5%, so it darkens a light window and lightens a
    // dark one.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(palette().color(QPalette::WindowText), cardOpacity));
        painter.drawRoundedRect(rect(), cardRadius, cardRadius);
    }
};

} // namespace

// The settings command is read once here, so the warning row and openSettings() agree on whether
// there is one. The three sections must be built before follow() first runs, since it uses their
// widgets without null checks.
ScreenSaverTab::ScreenSaverTab(
    ScreenSaver& saver, ThumbnailSource& thumbnails, UsageEvents& events, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_saver(saver)
    , m_events(events)
    , m_settingsCommand(saver.settingsCommand())
{
    // Together with the clear() in checkWarning(), a single thread means at most one check running
    // and one waiting, however fast the minutes change.
    m_checks.setMaxThreadCount(1); // in the order asked
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tabPageMargin, tabPageMargin, tabPageMargin, tabPageMargin + tabPageBottomExtra);
    column->setSpacing(tabPageSpacing);
    column->addWidget(header());
    column->addWidget(settingsCard(clock));
    column->addWidget(pictureGrid(thumbnails, clock));
    column->addStretch(1);

    scrollPage(*this, content);

    connect(&m_saver, &ScreenSaver::onChanged, this, &ScreenSaverTab::follow);
    connect(&m_saver, &ScreenSaver::snowingChanged, this, &ScreenSaverTab::follow);
    connect(&m_saver, &ScreenSaver::shuffleChanged, this, &ScreenSaverTab::follow);
    connect(&m_saver, &ScreenSaver::pictureChanged, this, &ScreenSaverTab::follow);
    // Whether the desktop comes first depends on the minutes, so the stored answer is out of date
    // once they change. The page shows the new minutes at once and keeps the old answer until the
    // new one arrives.
    connect(&m_saver, &ScreenSaver::minutesChanged, this, [this] {
        follow();
        checkWarning();
    });
    // The warning stays hidden here, because m_desktopFirst is false until a check has answered;
    // showEvent() asks for the first one.
    follow();
}

ScreenSaverTab::~ScreenSaverTab()
{
    // A check still running posts its answer to the page: let it finish before the page goes,
    // so that the answer is dropped with the page's other events.
    m_checks.clear();
    // Checks that had not started are gone by now, so this blocks for one running check at most.
    m_checks.waitForDone();
}

QWidget* ScreenSaverTab::header()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tabHeaderSpacing);
    column->addWidget(new SectionTitle(saverTexts().title, box));
    QLabel* line = textLabel(saverTexts().line, tabLineSize, QFont::Normal,
        withOpacity(palette().color(QPalette::WindowText), secondaryOpacity), box);
    line->setWordWrap(true);
    column->addWidget(line);
    return box;
}

QWidget* ScreenSaverTab::settingsCard(Clock& clock)
{
    const Strings::Saver& saver = saverTexts();
    auto* card = new Card;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    column->setSpacing(cardSpacing);

    m_onRow = new SwitchRow(&drawMoonAndStars, saver.useIt, saver.useItLine, clock, card);
    connect(m_onRow, &SwitchRow::switched, &m_saver, &ScreenSaver::setOn);
    column->addWidget(m_onRow);
    column->addWidget(makeMinutesRow(clock));
    column->addWidget(makeWarningRow());
    column->addWidget(new Hairline(card));

    m_snowRow = new SwitchRow(&drawSnowflake, saver.snow, saver.snowLine, clock, card);
    connect(m_snowRow, &SwitchRow::switched, &m_saver, &ScreenSaver::setSnowing);
    column->addWidget(m_snowRow);
    column->addWidget(new Hairline(card));

    // Shuffling needs the saver on; turning it off leaves the saver as it is.
    m_shuffleRow = new SwitchRow(&drawShuffle, saver.shuffle, saver.shuffleLine, clock, card);
    connect(m_shuffleRow, &SwitchRow::switched, this, [this](bool on) {
        m_saver.setShuffle(on);
        if (on)
            m_saver.setOn(true);
    });
    column->addWidget(m_shuffleRow);
    return card;
}

QWidget* ScreenSaverTab::makeMinutesRow(Clock& clock)
{
    m_minutesRow = new QWidget;
    auto* row = new QHBoxLayout(m_minutesRow);
    row->setContentsMargins(rowIndent, 0, 0, 0);
    row->setSpacing(minutesSpacing);
    row->addWidget(textLabel(saverTexts().startAfter, tabLineSize, QFont::Medium, palette().color(QPalette::WindowText),
                       m_minutesRow),
        0, Qt::AlignVCenter);

    QStringList labels;
    for (const int minutes : minuteChoices)
        labels.append(saverTexts().minutes(minutes));
    m_minuteChips = new Chips(labels, clock, m_minutesRow);
    // The labels were added in the order of minuteChoices, so a chip's index is also the index of
    // its minutes: chip 3 stores 10.
    connect(m_minuteChips, &Chips::picked, this, [this](int index) { m_saver.setMinutes(minuteChoices.at(index)); });
    row->addWidget(m_minuteChips, 1, Qt::AlignVCenter);
    return m_minutesRow;
}

QWidget* ScreenSaverTab::makeWarningRow()
{
    m_warningRow = new QWidget;
    auto* row = new QHBoxLayout(m_warningRow);
    row->setContentsMargins(rowIndent, 0, 0, 0);
    row->setSpacing(warningSpacing);
    QLabel* warning = textLabel(saverTexts().macFirst, tabLineSize, QFont::Medium, warningOrange(), m_warningRow);
    warning->setWordWrap(true);
    row->addWidget(warning, 1);
    if (m_settingsCommand) {
        row->addSpacing(warningButtonGap);
        m_settingsButton = new QuietButton(saverTexts().openSettings, false, m_warningRow);
        connect(m_settingsButton, &QAbstractButton::clicked, this, &ScreenSaverTab::openSettings);
        row->addWidget(m_settingsButton, 0, Qt::AlignVCenter);
    }
    return m_warningRow;
}

QWidget* ScreenSaverTab::pictureGrid(ThumbnailSource& thumbnails, Clock& clock)
{
    auto* grid = new QWidget;
    QGridLayout* layout = tileGrid(*grid, gridColumns, saverGridSpacing, tabColumnMinimum);

    // Must be the first tile made, since showDesktopPicture() takes m_tiles.front(). It has no
    // file; its image is filled in when the page is shown.
    PictureTile* desktop = tile(desktopId, std::nullopt, thumbnails, clock);
    desktop->setCaption(
        new TileCaption(saverTexts().yourDesktop, saverTexts().yourDesktopLine), Qt::AlignTop | Qt::AlignLeading);
    for (const ScreenSaver::Picture& picture : ScreenSaver::pictures())
        tile(picture.id, picture.file, thumbnails, clock);
    // Fills row by row: with two columns, tile 3 lands in row 1, column 1.
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        layout->addWidget(m_tiles[i], int(i) / gridColumns, int(i) % gridColumns);
    return grid;
}

// Makes one tile with its try button and appends to all three vectors at once, which keeps their
// indexes matched. The order of calls is therefore the order in the grid.
PictureTile* ScreenSaverTab::tile(
    const QString& id, const std::optional<QString>& file, ThumbnailSource& thumbnails, Clock& clock)
{
    auto* tile = new PictureTile(thumbnails, clock);
    tile->setPicture({file, u"screen saver "_s + id, 0, tileAspect, tileSide});
    // Picking a picture also turns shuffling off and the saver on.
    tile->setAction([this, id] {
        // The picture goes first: while shuffling is on follow() marks no tile, so turning it off
        // afterwards marks the new tile directly. The other way round, the old tile would be
        // marked for a moment.
        m_saver.setPicture(id);
        m_saver.setShuffle(false);
        m_saver.setOn(true);
    });
    auto* tryIt = new TryButton(saverTexts().tryIt);
    // Trying a picture calls none of the saver's setters, so the stored choice, the shuffling and
    // the on switch are left as they are.
    connect(tryIt, &QAbstractButton::clicked, this, [this, id] {
        lastClickLabel() = u"screen saver try "_s + id;
        m_saver.show(u"try"_s, id);
    });
    tile->setAccessory(tryIt);
    m_tiles.push_back(tile);
    m_tileIds.push_back(id);
    m_tryButtons.push_back(tryIt);
    return tile;
}

// Copies the saver's state into the widgets. It can run several times for one click, as a click on
// a tile makes three changes.
void ScreenSaverTab::follow()
{
    m_onRow->setOn(m_saver.on());
    m_snowRow->setOn(m_saver.snowing());
    m_shuffleRow->setOn(m_saver.shuffle());
    // Stored minutes need not be among the choices: 10 gives index 3, while 7 is not found and
    // gives -1 instead of a neighbouring chip.
    const auto chosen = std::find(minuteChoices.begin(), minuteChoices.end(), m_saver.minutes());
    m_minuteChips->setSelection(chosen == minuteChoices.end() ? -1 : int(chosen - minuteChoices.begin()));
    m_minutesRow->setVisible(m_saver.on());
    m_warningRow->setVisible(m_saver.on() && m_desktopFirst);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        // While shuffling, no single picture is the choice, so no tile is marked even though the
        // saver still holds a picture.
        const bool picked = !m_saver.shuffle() && m_saver.picture() == m_tileIds[i];
        if (m_tiles[i]->picked() != picked)
            m_tiles[i]->setPicked(picked);
    }
}

// The desktop's picture and its own settings can change while the page is hidden, and no signal
// connected here reports that, so both are read again at every show.
void ScreenSaverTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showDesktopPicture();
    checkWarning();
}

void ScreenSaverTab::showDesktopPicture()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    PictureTile* desktop = m_tiles.front();
    // Works on a copy of the tile's whole picture and replaces the image alone, so the tile keeps
    // its shape and size. Without a primary screen the image is null.
    PictureTile::Picture picture = desktop->picture();
    picture.image = screen ? m_saver.desktopImage(*screen) : QImage();
    // QImage compares pixels, so an unchanged desktop does not make the tile set its picture
    // again.
    if (picture.image != desktop->picture().image)
        desktop->setPicture(picture);
}

void ScreenSaverTab::checkWarning()
{
    // Only the newest question matters: one not yet asked is dropped.
    m_checks.clear();
    // The minutes are read on the page's thread and travel with the question, so the answer can be
    // matched to them later. The pool thread touches no widget, but it does call
    // desktopStartsFirst(), which must stay usable from there.
    const int minutes = m_saver.minutes();
    const ScreenSaver* saver = &m_saver;
    m_checks.start([this, saver, minutes] {
        const bool desktopFirst = saver->desktopStartsFirst(minutes);
        // Queued, with the page as its context, so the answer is handled on the page's thread,
        // where widgets may be changed.
        QMetaObject::invokeMethod(
            this, [this, minutes, desktopFirst] { warningAnswered(minutes, desktopFirst); }, Qt::QueuedConnection);
    });
}

void ScreenSaverTab::warningAnswered(int minutes, bool desktopFirst)
{
    // Drops an answer to an older question. If the minutes go from 5 to 10 while the check for 5
    // runs, its answer fails this test and the queued check for 10 brings the one that counts.
    if (minutes != m_saver.minutes())
        return;
    m_desktopFirst = desktopFirst;
    follow();
}

void ScreenSaverTab::openSettings()
{
    m_events.capture(u"screen saver settings opened"_s, {{u"minutes"_s, m_saver.minutes()}});
    // first() needs a non-empty list. The event above is captured even when there is nothing to
    // start.
    if (!m_settingsCommand || m_settingsCommand->isEmpty())
        return;
    // The first entry is the program and the rest are its arguments, passed on as a list without a
    // shell, so spaces in them need no quoting. The detached process lives on if the application
    // quits.
    const QString program = m_settingsCommand->first();
    if (!QProcess::startDetached(program, m_settingsCommand->mid(1)))
        qCWarning(lcWindows) << "Could not start the desktop's settings" << program;
}

} // namespace nivola::windows
