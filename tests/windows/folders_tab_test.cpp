/*
 * Drives the folders tab without showing it: drops and clicks go to its tiles, and the tests read
 * the toast, the list of changed folders and the rows. Scripted pickers stand in for the file
 * panels and count how often they are asked, which tells a drop that brought everything from one
 * that had to ask. Each test gets a fresh temporary folder holding the defaults, the icon pictures
 * and the folders to dress. The last test checks the text of the parent line alone, without a tab.
 */
#include "windows/folders_tab.h"
#include "windows/layer.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "kit/file_thumbnails.h"
#include "kit/picture_tile.h"
#include "kit/toast.h"
#include "platform/defaults.h"
#include "platform/folder_icon_marks.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/folder_icons.h"
#include "windows/folder_pickers.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// Panels that answer as the test says, counting the asks.
class ScriptedPickers final : public FolderPickers {
public:
    // Counted before answering, so a cancelled ask counts too.
    QStringList pickFolders() override
    {
        ++folderAsks;
        return folders;
    }
    std::optional<QString> pickPicture() override
    {
        ++pictureAsks;
        return picture;
    }

    QStringList folders; // empty: cancelled
    // Unset until a test gives a path.
    std::optional<QString> picture;
    int folderAsks = 0;
    int pictureAsks = 0;
};

// The members are declared in the order they depend on each other: icons needs defaults and marks,
// the spy needs the toast, and the tab comes last because it is built on nearly all of them.
// Destruction runs the other way, so the tab goes first.
class FoldersTabTest : public ::testing::Test {
protected:
    FoldersTabTest() { tab.resize(1000, 700); }
    // Runs before any member is destroyed, so a job still in the global pool cannot outlive what
    // it works on.
    ~FoldersTabTest() override { QThreadPool::globalInstance()->waitForDone(); }

    QString folder(const QString& name)
    {
        QDir(root.path()).mkpath(name);
        // Returned in the form wallpapers::folderPath gives, since the tests compare these strings
        // directly with icons.changed().
        return wallpapers::folderPath(root.filePath(name));
    }
    QString picture(const QString& name)
    {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::green);
        // A real image is written, its format taken from the suffix of the name, so that it can be
        // read as an own picture.
        image.save(root.filePath(name));
        return root.filePath(name);
    }
    FolderTile& tileNamed(const QString& name)
    {
        for (FolderTile* tile : tab.tiles()) {
            if (tile->name() == name)
                return *tile;
        }
        // A reference cannot stand for "not found"; the exception fails the test that asked.
        throw std::runtime_error("no tile");
    }
    // A drop of `paths` as a file manager makes it, delivered to the tile.
    static void drop(FolderTile& tile, const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        mime.setUrls(urls);
        const QPointF centre = QRectF(tile.rect()).center();
        // The enter has to precede the drop: QApplication delivers a drop to the widget that
        // accepted the enter.
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&tile, &enter);
        QDropEvent dropped(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&tile, &dropped);
        // Runs what the drop left in the event queue, so callers can check the result at once.
        QCoreApplication::processEvents();
    }
    std::optional<QString> toastText() const { return toastSpy.isEmpty() ? std::nullopt : lastToast(); }
    // The first argument of the latest signal. The list must not be empty, which toastText()
    // checks first.
    std::optional<QString> lastToast() const { return toastSpy.back().at(0).value<std::optional<QString>>(); }
    // Looked up in the current language, so the expected texts match whichever one the tests run
    // in.
    const Strings::Folders& texts() const { return strings(currentLanguage()).folders; }

    QTemporaryDir root;
    Defaults defaults{root.filePath(u"defaults.json"_s)};
    std::unique_ptr<FolderIconMarks> marks = desktopFolderIconMarks();
    wallpapers::FolderIcons icons{defaults, *marks, root.filePath(u"FolderIcons"_s)};
    ScriptedPickers pickers;
    test::ManualClock clock;
    Toast toast{clock};
    QSignalSpy toastSpy{&toast, &Toast::textChanged};
    FileThumbnails thumbnails;
    // Stays last: it refers to the members above.
    FoldersTab tab{icons, pickers, toast, thumbnails, clock};
};

TEST_F(FoldersTabTest, ShowsEveryPictureThenTheOwnTileAndNoListYet)
{
    ASSERT_EQ(tab.tiles().size(), wallpapers::FolderIcons::icons().size() + 1);
    EXPECT_EQ(tab.tiles().front()->name(), u"folder icon pb_scarf"_s);
    EXPECT_EQ(tab.tiles().back()->name(), u"folder icon own"_s);
    // The tab is never shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the section itself was hidden.
    EXPECT_TRUE(tab.dressedSection()->isHidden());
}

TEST_F(FoldersTabTest, DroppedFoldersAreDressedCountedAndListed)
{
    const QString work = folder(u"Work"_s);
    const QString photos = folder(u"Photos"_s);
    const QString music = folder(u"Music"_s);
    // The picture file among the folders is passed over: four paths dropped, three folders
    // counted.
    drop(tileNamed(u"folder icon santa"_s), {work, photos, music, picture(u"note.png"_s)});

    EXPECT_EQ(lastClickLabel(), u"folder icon santa drop"_s);
    EXPECT_EQ(toastText(), texts().done(3));
    EXPECT_EQ(icons.changed(), (QStringList{work, photos, music}));
    EXPECT_EQ(tab.rows().size(), 3U);
    EXPECT_FALSE(tab.dressedSection()->isHidden());
    EXPECT_EQ(pickers.folderAsks, 0);

    // Dressed again: counted again, listed once.
    drop(tileNamed(u"folder icon elf"_s), {work});
    // The toast counts the folders of this drop, while the list keeps one row for Work: still
    // three, not four.
    EXPECT_EQ(toastText(), texts().done(1));
    EXPECT_EQ(tab.rows().size(), 3U);
}

TEST_F(FoldersTabTest, DropsWithoutFoldersOnAPictureTileDoNothing)
{
    // One path is a file and the other does not exist, so no folder is left. The tile must not
    // fall back on asking for one either.
    drop(tileNamed(u"folder icon yeti"_s), {picture(u"a.png"_s), root.filePath(u"missing"_s)});
    EXPECT_EQ(toastText(), std::nullopt);
    EXPECT_EQ(pickers.folderAsks, 0);
    EXPECT_EQ(icons.revision(), 0);
}

TEST_F(FoldersTabTest, DragOverATileRingsItAndShowsTheDropLabel)
{
    FolderTile& tile = tileNamed(u"folder icon tree"_s);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder(u"Work"_s))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(tile.targeted());
    EXPECT_TRUE(tile.tile()->picked());
    // Asked relative to the tile, because nothing is visible on screen while the tab is not shown.
    EXPECT_TRUE(tile.dropLabel()->isVisibleTo(&tile));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(tile.targeted());
    EXPECT_FALSE(tile.dropLabel()->isVisibleTo(&tile));

    // Text alone is not taken.
    QMimeData text;
    text.setText(u"hello"_s);
    QDragEnterEvent textEnter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared by hand, so an accepted event could only come from the tile.
    textEnter.setAccepted(false);
    QApplication::sendEvent(&tile, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
    EXPECT_FALSE(tile.targeted());
}

TEST_F(FoldersTabTest, ClickingATileAsksForFoldersAndACancelChangesNothing)
{
    FolderTile& tile = tileNamed(u"folder icon gifts"_s);
    // The pickers still hold an empty list, which stands for a cancelled panel: it is asked once,
    // and neither a toast nor a new revision follows.
    QTest::mouseClick(tile.tile(), Qt::LeftButton);
    EXPECT_EQ(lastClickLabel(), u"folder icon gifts"_s);
    EXPECT_EQ(pickers.folderAsks, 1);
    EXPECT_EQ(toastText(), std::nullopt);
    EXPECT_EQ(icons.revision(), 0);

    pickers.folders = {folder(u"Work"_s)};
    QTest::mouseClick(tile.tile(), Qt::LeftButton);
    EXPECT_EQ(toastText(), texts().done(1));
}

// The own-picture tile asks only for what the drop did not bring.
TEST_F(FoldersTabTest, OwnPictureTileAsksForWhatIsMissing)
{
    // One way of using the tile: what is dropped, how often each picker is then asked, and how
    // many folders the toast counts.
    struct Case {
        const char* name = "";
        QStringList dropped; // empty: a click
        int pictureAsks = 0;
        int folderAsks = 0;
        int dressed = 0;
    };
    const QString first = picture(u"first.png"_s);
    const QString second = picture(u"second.png"_s);
    const QString work = folder(u"Work"_s);
    const QString photos = folder(u"Photos"_s);
    // The pickers' answers stay the same for all cases. With pictures alone, the one folder
    // dressed is photos from the picker; with work alone, the picture comes from the picker and
    // photos is not asked for.
    pickers.picture = second;
    pickers.folders = {photos};
    const Case cases[] = {
        {"a click asks for both", {}, 1, 1, 1},
        {"a picture and folders ask nothing", {first, work, photos}, 0, 0, 2},
        {"pictures alone ask for folders", {first, second}, 0, 1, 1},
        {"folders alone ask for a picture", {work}, 1, 0, 1},
    };
    FolderTile& own = tileNamed(u"folder icon own"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are per case, so they start at zero each round.
        pickers.pictureAsks = pickers.folderAsks = 0;
        if (c.dropped.isEmpty())
            QTest::mouseClick(own.tile(), Qt::LeftButton);
        else
            drop(own, c.dropped);
        EXPECT_EQ(pickers.pictureAsks, c.pictureAsks);
        EXPECT_EQ(pickers.folderAsks, c.folderAsks);
        EXPECT_EQ(toastText(), texts().done(c.dressed));
    }

    // A picture that cannot be read dresses nothing.
    QFile broken(root.filePath(u"broken.png"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    // Closed so that the bytes are on disk before the tile reads the file.
    broken.close();
    // Picture and folder are both given, so no picker is needed and the failure comes from the
    // unreadable file.
    drop(own, {broken.fileName(), work});
    EXPECT_EQ(toastText(), texts().failed);
}

TEST_F(FoldersTabTest, PutBackEmptiesTheListAndHidesIt)
{
    const QString work = folder(u"Work"_s);
    const QString photos = folder(u"Photos"_s);
    drop(tileNamed(u"folder icon penguin"_s), {work, photos});
    ASSERT_EQ(tab.rows().size(), 2U);

    const auto buttons = tab.rows().front()->findChildren<QuietButton*>();
    ASSERT_EQ(buttons.size(), 1);
    buttons.front()->click();
    EXPECT_EQ(lastClickLabel(), u"folder icon put back"_s);
    // The first row belongs to the folder dropped first, so work goes and photos stays.
    EXPECT_EQ(icons.changed(), QStringList{photos});
    EXPECT_EQ(tab.rows().size(), 1U);

    tab.putAllBackButton()->click();
    EXPECT_EQ(lastClickLabel(), u"folder icons put all back"_s);
    EXPECT_TRUE(icons.changed().isEmpty());
    EXPECT_TRUE(tab.dressedSection()->isHidden());
}

// parentLine() gives the folder's parent, with the home folder at its start written as "~". The
// match has to end at a whole name: /home/annabel begins with the letters of /home/anna but is
// another folder.
TEST(FoldersTabParentLine, HomeIsWrittenAsATilde)
{
    struct Case {
        const char* folder;
        const char* line;
    };
    const Case cases[] = {
        {"/home/anna/Work", "~"},
        {"/home/anna/Documents/Taxes", "~/Documents"},
        {"/home/annabel/Work", "/home/annabel"},
        {"/srv/share/Photos", "/srv/share"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldersTab::parentLine(QString::fromUtf8(c.folder), u"/home/anna"_s), QString::fromUtf8(c.line))
            << c.folder;
    // With "/" as home every path would begin with it, so no tilde is written: /srv/Work gives
    // /srv.
    EXPECT_EQ(FoldersTab::parentLine(u"/srv/Work"_s, u"/"_s), u"/srv"_s);
}

} // namespace
} // namespace nivola::windows
