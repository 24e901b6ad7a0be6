/*
 * Clicks through Qt's own folder panel with mouse events and compares the folders it gives back.
 * The test fills a temporary folder, opens the dialog on it, selects two entries and presses the
 * Open button.
 */
#include "windows/folder_pickers.h"
#include "windows/layer.h"

#include "support/qt_printers.h"
#include "support/wait.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// Without a desktop portal the folders come from Qt's own panel: several at once.
TEST(FolderDialog, ChoosesSeveralFoldersAtOnce)
{
    QTemporaryDir root;
    for (const QString& name : {u"Apples"_s, u"Books"_s, u"Cards"_s})
        ASSERT_TRUE(QDir(root.path()).mkdir(name));
    const std::unique_ptr<QFileDialog> dialog = folderDialog(nullptr, root.path());
    dialog->show();
    auto* view = dialog->findChild<QAbstractItemView*>(u"listView"_s);
    ASSERT_NE(view, nullptr);
    // QFileSystemModel reads the folder in a thread of its own, so the rows arrive later; clicking
    // before all three are there could miss one.
    ASSERT_TRUE(test::waitUntil([&] { return view->model()->rowCount(view->rootIndex()) == 3; }));

    const auto click = [&](const QString& name, Qt::KeyboardModifiers modifiers) {
        const auto* model = static_cast<const QAbstractItemModel*>(view->model());
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            if (index.data().toString() == name)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
        }
    };
    click(u"Apples"_s, {});
    // Control adds Cards to the selection, where a plain click would replace Apples. Books lies
    // between the two and must stay out, so selecting a range would fail as well.
    click(u"Cards"_s, Qt::ControlModifier);
    QPushButton* use = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    ASSERT_NE(use, nullptr);
    QTest::mouseClick(use, Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    QStringList chosen = dialog->selectedFiles();
    // Sorted because the order of the selection is not what is tested.
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{root.filePath(u"Apples"_s), root.filePath(u"Cards"_s)}));
}

} // namespace
} // namespace nivola::windows
