/*
 * Drops two real folders on a tile of the shown main window and follows them from the dressing to
 * the list and back. The fixture puts its own folder icons into the services the window is built
 * on, and the test sends drag events to the widget under the tile's centre. The outcome is read
 * from the list of changed folders, the .directory files on disk and the rows of the tab.
 */
#include "desktop_fixtures.h"
#include "windows/layer.h"

#include "kit/toast.h"
#include "platform/folder_icon_marks.h"
#include "support/wait.h"
#include "tab_services.h"
#include "wallpapers/folder_icons.h"
#include "windows/folders_tab.h"
#include "windows/home_view.h"
#include "windows/main_view.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// The main window on the session's desktop, open on the folders tab.
class FoldersTabDesktop : public TabTest {
protected:
    // Set before a test builds its window on these services. Only the address is taken, and icons
    // lives as long as the fixture.
    FoldersTabDesktop() { services.folderIcons = &icons; }

    // Folders under the home folder, so the list writes their parent with "~".
    QTemporaryDir home{QDir::homePath() + u"/nivola-folders-XXXXXX"_s};
    std::unique_ptr<FolderIconMarks> marks = desktopFolderIconMarks();
    // Declared after marks because it is built on *marks; members are destroyed in reverse order,
    // so the marks outlive it.
    wallpapers::FolderIcons icons{defaults, *marks, folder.filePath(u"FolderIcons"_s)};
};

// A file manager's drag cannot be made on the test session without one, so the drop arrives as
// the events the window would be sent, at the tile's place in the real window.
TEST_F(FoldersTabDesktop, DroppedFoldersAreDressedAndListedWithTildePaths)
{
    ASSERT_TRUE(home.isValid());
    MainView window(services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience));
    ASSERT_TRUE(window.home());
    window.home()->select(HomeView::Tab::folders);
    auto* tab = qobject_cast<FoldersTab*>(window.home()->tabView());
    ASSERT_TRUE(tab);

    QStringList folders;
    for (const QString& name : {u"Letters"_s, u"Recipes"_s}) {
        ASSERT_TRUE(QDir(home.path()).mkpath(name));
        folders.append(QDir(home.path()).filePath(name));
    }
    FolderTile* santa = nullptr;
    for (FolderTile* tile : tab->tiles()) {
        if (tile->name() == u"folder icon santa"_s)
            santa = tile;
    }
    ASSERT_TRUE(santa);
    // Before the layout has run, the tile's centre would map to a wrong place in the window, so
    // its width is waited for too.
    ASSERT_TRUE(test::waitUntil([&] { return santa->isVisible() && santa->width() > 20; }, patience));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folders[0]), QUrl::fromLocalFile(folders[1])});
    const QPoint at = santa->mapTo(&window, santa->rect().center());
    // This may be a child of the tile. QApplication passes the enter up the parents until a widget
    // takes it and sends the drop to that same widget, so the enter has to come first.
    QWidget* target = window.childAt(at);
    ASSERT_TRUE(target);
    const QPointF local = target->mapFrom(&window, at);
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(santa->targeted());
    QDropEvent drop(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(test::waitUntil([&] { return icons.changed().size() == 2; }, patience));

    for (const QString& dressed : folders)
        EXPECT_TRUE(QFile::exists(dressed + u"/.directory"_s)) << dressed.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return tab->rows().size() == 2 && tab->dressedSection()->isVisible(); }));
    // The temporary folder lies right under the home folder, so a name such as
    // nivola-folders-Ab12Cd gives the line ~/nivola-folders-Ab12Cd.
    const QString parent = u"~/"_s + QFileInfo(home.path()).fileName();
    for (QWidget* row : tab->rows()) {
        QStringList texts;
        for (const QLabel* label : row->findChildren<QLabel*>())
            texts.append(label->text());
        EXPECT_TRUE(texts.contains(parent)) << texts.join(u" | "_s).toStdString();
    }
    EXPECT_TRUE(window.home()->toast().text().has_value());

    tab->putAllBack();
    // Read without waiting: putAllBack has to be done when it returns.
    EXPECT_TRUE(icons.changed().isEmpty());
    for (const QString& dressed : folders)
        EXPECT_FALSE(QFile::exists(dressed + u"/.directory"_s));
}

} // namespace
} // namespace nivola::windows
