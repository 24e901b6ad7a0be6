/*
 * Checks how FolderIcons fits a picture into a square icon, dresses folders with it and puts them
 * back. Each test builds its object with make() over a temporary folder, so the stored list, the
 * icon files and the dressed folders all live under one root that goes away with the fixture.
 * Control runs from apply or restore to three results compared together: the changed() list, the
 * revision count and the list stored under changedFolders. Stored values have to be written before
 * make(), because a new object starts from them.
 */
#include "wallpapers/folder_icons.h"
#include "wallpapers/layer.h"

#include "platform/defaults.h"
#include "platform/folder_icon_marks.h"
#include "platform/linux/folder_icon_files.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

class FolderIconsTest : public ::testing::Test {
protected:
    // Passes the path through folderPath, so tests hold it in the form that changed() gives back
    // and can compare the two directly.
    QString folder(const QString& name)
    {
        QDir(m_root.path()).mkpath(name);
        return folderPath(m_root.filePath(name));
    }
    // Every call with the default name overwrites the same picture.png. The red fill is fully
    // opaque, which lets the alpha checks tell the drawn part from the empty margin.
    QString picture(QSize size, const QString& name = u"picture.png"_s)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QString path = m_root.filePath(name);
        image.save(path);
        return path;
    }
    QString file(const QString& name)
    {
        QFile out(m_root.filePath(name));
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // function returns a string.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a folder");
        return m_root.filePath(name);
    }
    QString iconsFolder() const { return m_root.filePath(u"FolderIcons"_s); }
    // FolderIcons has signals and so cannot be copied; returning it unnamed builds it straight in
    // the caller's variable. Objects from several calls share m_defaults, as they would across two
    // runs of the program.
    FolderIcons make() { return FolderIcons(m_defaults, *m_marks, iconsFolder()); }

    // Must stay the first member: m_defaults takes its path from this folder, and members are
    // built in the order they are declared.
    QTemporaryDir m_root;
    Defaults m_defaults{m_root.filePath(u"defaults.json"_s)};
    std::unique_ptr<FolderIconMarks> m_marks = desktopFolderIconMarks();
};

TEST_F(FolderIconsTest, PictureIsFittedAndCentredInTheSquare)
{
    struct Case {
        QSize picture;
        QRect drawn;
    };
    // The longer side becomes 1024 and the margin is split in two: 2000 by 1000 shrinks to 1024 by
    // 512, leaving (1024 - 512) / 2 = 256 above and below. The 10 by 10 case shows that small
    // pictures are enlarged as well.
    const Case cases[] = {
        {{2000, 1000}, {0, 256, 1024, 512}},
        {{100, 400}, {384, 0, 256, 1024}},
        {{10, 10}, {0, 0, 1024, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.width());
        const auto icon = FolderIcons::iconImage(picture(c.picture));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->size(), QSize(1024, 1024));
        const QRect& r = c.drawn;
        const QPoint centre = r.center();
        EXPECT_EQ(qAlpha(icon->pixel(centre)), 255);
        EXPECT_EQ(qAlpha(icon->pixel(centre.x(), r.top())), 255);
        EXPECT_EQ(qAlpha(icon->pixel(centre.x(), r.bottom())), 255);
        EXPECT_EQ(qAlpha(icon->pixel(r.left(), centre.y())), 255);
        EXPECT_EQ(qAlpha(icon->pixel(r.right(), centre.y())), 255);
        // Just outside the drawn part the icon must be clear. The conditions skip sides where the
        // picture reaches the edge, since the next pixel would lie outside the image.
        if (r.top() > 0) {
            EXPECT_EQ(qAlpha(icon->pixel(centre.x(), r.top() - 1)), 0);
        }
        if (r.bottom() < 1023) {
            EXPECT_EQ(qAlpha(icon->pixel(centre.x(), r.bottom() + 1)), 0);
        }
        if (r.left() > 0) {
            EXPECT_EQ(qAlpha(icon->pixel(r.left() - 1, centre.y())), 0);
        }
    }
    EXPECT_FALSE(FolderIcons::iconImage(file(u"broken.png"_s)));
    EXPECT_FALSE(FolderIcons::iconImage(m_root.filePath(u"missing.png"_s)));
}

TEST_F(FolderIconsTest, BuiltInPicturesAreAllThereInOrderAndAMissingOneIsLeftOut)
{
    const auto& icons = FolderIcons::icons();
    ASSERT_EQ(icons.size(), 23U);
    EXPECT_EQ(icons.front().name, u"pb_scarf"_s);
    EXPECT_EQ(icons.back().name, u"yeti"_s);
    for (const auto& icon : icons) {
        const QImage image(icon.file);
        EXPECT_EQ(image.size(), QSize(1024, 1024)) << icon.name.toStdString();
        EXPECT_EQ(QImage(icon.preview).size(), QSize(384, 384)) << icon.name.toStdString();
    }

    QDir(m_root.path()).mkpath(u"pictures"_s);
    for (const auto& icon : icons) {
        // One of the 23 is held back, which leaves 22. No preview is copied for the others, and
        // the last check below depends on that.
        if (icon.name != u"santa"_s)
            QFile::copy(icon.file, m_root.filePath(u"pictures/folder-"_s + icon.name + u".png"_s));
    }
    const auto some = FolderIcons::iconsIn(m_root.filePath(u"pictures"_s));
    ASSERT_EQ(some.size(), 22U);
    EXPECT_EQ(some[12].name, u"lamb_earmuffs"_s);
    EXPECT_EQ(some[13].name, u"snowman"_s);
    EXPECT_EQ(some[13].preview, some[13].file) << "no copy made: the picture itself";
}

TEST_F(FolderIconsTest, ApplyDressesOnlyFoldersAndRemembersThemOnce)
{
    auto icons = make();
    EXPECT_TRUE(icons.changed().isEmpty());
    EXPECT_EQ(icons.revision(), 0);
    QSignalSpy saves(&icons, &FolderIcons::revisionChanged);

    const QString work = folder(u"Work"_s);
    const QString photos = folder(u"Photos"_s);
    // Of the three paths only Work is an existing folder, so the count is 1: a plain file and a
    // missing path are passed over without failing the rest.
    EXPECT_EQ(icons.apply(picture({64, 64}), {file(u"notes.txt"_s), work, m_root.filePath(u"gone"_s)}), 1);
    EXPECT_EQ(icons.changed(), QStringList{work});
    // Work is dressed a second time and counted again, giving 2, but it keeps its one place in the
    // list and Photos goes after it.
    EXPECT_EQ(icons.apply(picture({64, 64}), {photos, work}), 2);
    EXPECT_EQ(icons.changed(), (QStringList{work, photos}));
    // The revision grows once for each call, not for each folder: three dressings in two calls
    // give 2.
    EXPECT_EQ(icons.revision(), 2);
    EXPECT_EQ(saves.size(), 2);
    EXPECT_EQ(m_defaults.texts(u"changedFolders"), (QStringList{work, photos}));

    // The icon is one file of ours, named by what it holds, and the folder names it.
    const QStringList files = QDir(iconsFolder()).entryList(QDir::Files);
    // Both calls were given the same red 64 by 64 picture, so they share a single icon file.
    ASSERT_EQ(files.size(), 1);
    QFile entry(work + u"/.directory"_s);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(directory_file::icon(entry.readAll()), iconsFolder() + u'/' + files.front());
}

TEST_F(FolderIconsTest, ApplyWithoutAPictureChangesNothingButAnEmptyListStillSaves)
{
    auto icons = make();
    EXPECT_EQ(icons.apply(file(u"broken.png"_s), {folder(u"Work"_s)}), 0);
    EXPECT_EQ(icons.revision(), 0);
    // An unreadable picture must leave the key unwritten, not merely store an empty list; the next
    // call, with a good picture and no folders, does store one.
    EXPECT_FALSE(m_defaults.contains(u"changedFolders"));
    EXPECT_EQ(icons.apply(picture({8, 8}), {}), 0);
    EXPECT_EQ(icons.revision(), 1);
    EXPECT_EQ(m_defaults.texts(u"changedFolders"), QStringList());
}

TEST_F(FolderIconsTest, LoadingListsOnlyFoldersThereNowAndKeepsTheOthersStored)
{
    const QString work = folder(u"Work"_s);
    const QString gone = m_root.filePath(u"Unmounted"_s);
    m_defaults.setTexts(u"changedFolders", {gone, work});
    auto icons = make();
    EXPECT_EQ(icons.changed(), QStringList{work});
    EXPECT_EQ(icons.revision(), 0);

    // Work was never dressed in this test and has no .directory file, yet restoring it still
    // succeeds and takes it off the list.
    icons.restore({work});
    EXPECT_TRUE(icons.changed().isEmpty());
    // The folder not there is remembered until it can be put back.
    EXPECT_EQ(m_defaults.texts(u"changedFolders"), QStringList{gone});

    // A stored value of the wrong type counts as an empty list. A new object is needed to see
    // this, as the list is taken up when one is made.
    m_defaults.setText(u"changedFolders", u"not a list"_s);
    EXPECT_TRUE(make().changed().isEmpty());
}

TEST_F(FolderIconsTest, RestoreForgetsOnlyWhatWasPutBack)
{
    auto icons = make();
    const QString work = folder(u"Work"_s);
    const QString photos = folder(u"Photos"_s);
    const QString music = folder(u"Music"_s);
    ASSERT_EQ(icons.apply(picture({64, 32}), {work, photos, music}), 3);

    // A folder gone while the program runs cannot be put back: it stays listed.
    ASSERT_TRUE(QDir(photos).removeRecursively());
    // Three outcomes in one call: Photos is gone and stays listed, Work is put back and dropped,
    // and the last path was never listed and changes nothing.
    icons.restore({photos, work, m_root.filePath(u"never"_s)});
    EXPECT_EQ(icons.changed(), (QStringList{photos, music}));
    EXPECT_FALSE(QFile::exists(work + u"/.directory"_s));
    EXPECT_EQ(icons.revision(), 2);

    // The folder comes back empty, without its .directory file; being there again is enough for
    // restore to forget it.
    ASSERT_TRUE(QDir().mkpath(photos));
    icons.restore(icons.changed());
    EXPECT_TRUE(icons.changed().isEmpty());
    EXPECT_EQ(m_defaults.texts(u"changedFolders"), QStringList());
}

} // namespace
} // namespace nivola::wallpapers
