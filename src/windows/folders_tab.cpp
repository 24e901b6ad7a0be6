/*
 * Dresses folders in a picture as their icon and lists the folders that wear one. A tile turns a
 * click into an empty path list and a drop into the dropped paths, then hands either to its run
 * function; the tab reads an empty list as a request to open a picker. Both kinds of tile end in
 * dressFolders(), which applies the picture through FolderIcons and reports in a toast.
 * FolderIcons keeps the list of dressed folders, and its revisionChanged signal makes fillRows()
 * rebuild the rows, so the put-back methods touch no row themselves. The dressed section has to be
 * built before fillRows() first runs.
 */
#include "windows/folders_tab.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "kit/kit_colours.h"
#include "kit/picture_tile.h"
#include "kit/section_title.h"
#include "kit/text_label.h"
#include "kit/toast.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/folder_icons.h"
#include "windows/folder_pickers.h"
#include "windows/layer.h"
#include "windows/tab_page.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace nivola::windows {

using namespace Qt::StringLiterals;
using wallpapers::FolderIcons;

namespace {

constexpr int tilePictureSide = FolderIcons::previewSide; // pixels: a tile's picture, kept in memory
constexpr int ownSymbolSide = 30;
constexpr int ownSpacing = 8;
constexpr int ownTitleSize = 12;
constexpr int ownLineSize = 10;
constexpr int dropLabelSize = 10;
constexpr int dropLabelHeight = 20;
constexpr int dropLabelSide = 8; // padding beside the text
constexpr int dropLabelInset = 8; // from the tile's bottom
constexpr int sectionTop = 6;
constexpr int sectionSpacing = 8;
constexpr double listRadius = 12;
constexpr double listOpacity = 0.05;
constexpr int rowSpacing = 10;
constexpr int rowSide = 10;
constexpr int rowTopBottom = 6;
constexpr int rowNameSize = 12;
constexpr int rowLineSize = 10;
constexpr int rowGap = 12; // at least, before the button

QColor secondary(const QWidget& widget)
{
    return withOpacity(widget.palette().color(QPalette::WindowText), secondaryOpacity);
}

// False for a path that does not exist; true for a symbolic link to a folder, since QFileInfo
// follows links.
bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// A framed picture of hills with a plus badge at its corner, in the program's blue.
class PhotoPlus final : public QWidget {
public:
    explicit PhotoPlus(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // Clicks on the symbol fall through to the tile beneath, which handles them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // 40 by 30: the extra third of the width leaves room for the badge, which sticks out past
        // the frame.
        setFixedSize(ownSymbolSide + ownSymbolSide / 3, ownSymbolSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = height();
        // Sizes are fractions of the height, so the drawing scales with ownSymbolSide. At 30 the
        // frame runs from 1.8 to 33.3 across and from 3 to 25.5 down.
        const QRectF frame(side * 0.06, side * 0.1, side * 1.05, side * 0.75);
        painter.setPen(QPen(accentBlue(), side * 0.08));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, side * 0.12, side * 0.12);
        QPainterPath hills;
        hills.moveTo(frame.left() + side * 0.1, frame.bottom() - side * 0.1);
        hills.lineTo(frame.left() + side * 0.4, frame.top() + side * 0.35);
        hills.lineTo(frame.left() + side * 0.6, frame.top() + side * 0.5);
        hills.lineTo(frame.left() + side * 0.75, frame.top() + side * 0.4);
        hills.lineTo(frame.right() - side * 0.1, frame.bottom() - side * 0.1);
        hills.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(accentBlue());
        painter.drawPath(hills);
        const double radius = side * 0.22;
        // At a height of 30 the radius is 6.6 and the centre lies at (32.4, 22.4), so the badge
        // covers the frame's lower right corner and keeps one pixel from the widget's edges.
        const QPointF badge(width() - radius - 1, height() - radius - 1);
        painter.drawEllipse(badge, radius, radius);
        painter.setPen(QPen(Qt::white, side * 0.07, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(badge - QPointF(radius * 0.5, 0), badge + QPointF(radius * 0.5, 0));
        painter.drawLine(badge - QPointF(0, radius * 0.5), badge + QPointF(0, radius * 0.5));
    }
};

// The own-picture tile's prompt: the symbol and two lines.
class OwnPrompt final : public QWidget {
public:
    explicit OwnPrompt(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(ownSpacing);
        column->addWidget(new PhotoPlus(this), 0, Qt::AlignHCenter);
        QLabel* title
            = textLabel(folderTexts().own, ownTitleSize, QFont::DemiBold, palette().color(QPalette::WindowText), this);
        title->setAlignment(Qt::AlignCenter);
        // Translations differ in length, so the text may wrap within the tile's width.
        title->setWordWrap(true);
        column->addWidget(title);
        QLabel* line = textLabel(folderTexts().ownLine, ownLineSize, QFont::Normal, secondary(*this), this);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        column->addWidget(line);
    }
};

// The blue capsule a tile shows while files are dragged over it.
class DropLabel final : public QWidget {
public:
    explicit DropLabel(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(dropLabelSide, 0, dropLabelSide, 0);
        row->addWidget(textLabel(folderTexts().dropHere, dropLabelSize, QFont::DemiBold, Qt::white, this));
        // Only the height is fixed; FolderTile::resizeEvent() chooses the width to suit the tile.
        setFixedHeight(dropLabelHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accentBlue());
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
};

// The local files among what a drag carries, in order.
QStringList localPaths(const QMimeData* mime)
{
    QStringList paths;
    // The empty list is how callers learn that a drag holds nothing for them.
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        // A drag from a browser can carry web addresses, which have no local path and are left
        // out.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

FolderTile::FolderTile(
    QString name, bool takesPictures, Run run, ThumbnailSource& thumbnails, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_takesPictures(takesPictures)
    , m_run(std::move(run))
{
    setAcceptDrops(true);
    setAccessibleName(m_name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tile = new PictureTile(thumbnails, clock, this);
    m_tile->setAccessibleName(m_name);
    // A click has no paths to give. The empty list tells the run function to ask for them, which
    // is why dropped() must not pass one on.
    m_tile->setAction([this] {
        lastClickLabel() = m_name;
        m_run({});
    });
    layout->addWidget(m_tile);
    // Kept out of the layout so that it can float over the picture; resizeEvent() places it.
    m_dropLabel = new DropLabel(this);
    m_dropLabel->hide();
}

void FolderTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The label keeps its natural width until it would come closer than the inset to the tile's
    // sides. In a tile 100 wide, a label of 60 sits at x 20, while one of 120 is cut to 84 and
    // sits at x 8.
    const QSize size = m_dropLabel->sizeHint().boundedTo(QSize(width() - 2 * dropLabelInset, dropLabelHeight));
    m_dropLabel->setGeometry(
        (width() - size.width()) / 2, height() - dropLabelInset - dropLabelHeight, size.width(), dropLabelHeight);
    // The picture tile is a sibling that fills the same area, so the label has to be above it in
    // the stacking order.
    m_dropLabel->raise();
}

// The one place that changes the flag, the ring and the label, so the three agree.
void FolderTile::setTargeted(bool targeted)
{
    m_targeted = targeted;
    // The picked ring is the tile's blue border.
    m_tile->setPicked(targeted);
    m_dropLabel->setVisible(targeted);
}

void FolderTile::dragEnterEvent(QDragEnterEvent* event)
{
    // Leaving without accepting refuses the drag, and Qt then sends this tile no drop for it.
    // Ordinary files light up a folders-only tile too: the check for folders waits until
    // dropped().
    if (localPaths(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void FolderTile::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    setTargeted(false);
}

void FolderTile::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the ring and the label have to be cleared here as
    // well.
    setTargeted(false);
    // Read out now and copied into the queued call, because the event and its data are gone by the
    // time that call runs. The tile is the call's context, so the call is discarded if the tile is
    // destroyed first.
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The drag's source gets its answer before any panel opens.
    QMetaObject::invokeMethod(
        this, [this, paths] { dropped(paths); }, Qt::QueuedConnection);
}

void FolderTile::dropped(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths) {
        // Dropping a.png and the folder Trips on a built-in tile keeps just Trips; the own-picture
        // tile keeps both, in their order.
        if (m_takesPictures || isFolder(path))
            kept.append(path);
    }
    // An empty list would look like a click to the run function and open a picker the user did not
    // ask for.
    if (kept.isEmpty())
        return;
    lastClickLabel() = m_name + u" drop"_s;
    m_run(kept);
}

FoldersTab::FoldersTab(FolderIcons& icons, FolderPickers& pickers, Toast& toast, ThumbnailSource& thumbnails,
    Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_icons(icons)
    , m_pickers(pickers)
    , m_toast(toast)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tabPageMargin, tabPageMargin, tabPageMargin, tabPageMargin + tabPageBottomExtra);
    column->setSpacing(tabPageSpacing);
    // The order here is the order on the page. makeDressedSection() also creates the list and the
    // section that fillRows() uses without a null check.
    column->addWidget(header());
    column->addWidget(grid(thumbnails, clock));
    column->addWidget(makeDressedSection());
    // Takes up the spare height, so a short page stays at the top instead of spreading out.
    column->addStretch(1);
    scrollPage(*this, content);

    connect(&m_icons, &FolderIcons::revisionChanged, this, &FoldersTab::fillRows);
    // Shows folders that were dressed before this tab existed; later changes arrive through the
    // signal.
    fillRows();
}

FoldersTab::~FoldersTab() = default;

QWidget* FoldersTab::header()
{
    // Made without a parent, like the grid and the dressed section: the page's column gives it one
    // when it is added.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tabHeaderSpacing);
    column->addWidget(new SectionTitle(folderTexts().title, box));
    QLabel* line = textLabel(folderTexts().line, tabLineSize, QFont::Normal, secondary(*this), box);
    line->setWordWrap(true);
    column->addWidget(line);
    return box;
}

QWidget* FoldersTab::grid(ThumbnailSource& thumbnails, Clock& clock)
{
    auto* box = new QWidget;
    QGridLayout* layout = tileGrid(*box, gridColumns, gridSpacing, tabColumnMinimum);
    const auto& icons = FolderIcons::icons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const FolderIcons::Icon& icon = icons[i];
        // The false lets folders alone through a drop. Each run function carries the file of its
        // own picture, so useIcon() need not know which tile was used.
        auto* tile = new FolderTile(
            u"folder icon "_s + icon.name, false,
            [this, file = icon.file](const QStringList& paths) { useIcon(paths, file); }, thumbnails, clock, box);
        tile->tile()->setPicture({icon.preview, tile->name(), 0, 1.0, tilePictureSide});
        m_tiles.push_back(tile);
    }
    auto* own = new FolderTile(
        u"folder icon own"_s, true, [this](const QStringList& paths) { useOwnPicture(paths); }, thumbnails, clock, box);
    // No picture of its own: the prompt set as its caption fills the tile instead.
    own->tile()->setPicture({std::nullopt, own->name(), 0, 1.0, tilePictureSide});
    own->tile()->setCaption(new OwnPrompt, Qt::AlignCenter);
    m_tiles.push_back(own);
    // Tiles fill the grid row by row. With six columns, index 7 lands in row 1, column 1, and the
    // own-picture tile follows the last built-in one.
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        layout->addWidget(m_tiles[i], int(i) / gridColumns, int(i) % gridColumns);
    return box;
}

QWidget* FoldersTab::makeDressedSection()
{
    m_dressed = new QWidget;
    auto* column = new QVBoxLayout(m_dressed);
    column->setContentsMargins(0, sectionTop, 0, 0);
    column->setSpacing(sectionSpacing);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new SectionTitle(folderTexts().yours, m_dressed), 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    m_putAllBack = new QuietButton(folderTexts().putAllBack, false, m_dressed);
    connect(m_putAllBack, &QAbstractButton::clicked, this, &FoldersTab::putAllBack);
    titleRow->addWidget(m_putAllBack, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);
    m_list = faintCard(listOpacity, listRadius, m_dressed);
    // fillRows() gets this layout back with a static_cast, so it has to remain a QVBoxLayout.
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(m_list);
    return m_dressed;
}

QString FoldersTab::parentLine(const QString& folder, const QString& home)
{
    // With the home /home/me, the folder /home/me/Pictures/Trips gives "~/Pictures",
    // /home/me/Music gives "~" and /srv/Music gives "/srv".
    QString parent = QFileInfo(folder).absolutePath();
    // Removes a trailing slash, which would break both comparisons below and shift the cut by one
    // character.
    const QString cleanHome = QDir::cleanPath(home);
    // With an empty or root home, the prefix test below would be wrong for absolute paths, so they
    // are shown in full.
    if (cleanHome.isEmpty() || cleanHome == u"/"_s)
        return parent;
    if (parent == cleanHome)
        return u"~"_s;
    // The added slash keeps a neighbour such as /home/me2 from passing as part of /home/me.
    if (parent.startsWith(cleanHome + u'/'))
        return u'~' + parent.mid(cleanHome.size());
    return parent;
}

void FoldersTab::fillRows()
{
    // A row's own "Put back" may be what changed the list.
    for (QWidget* row : m_rows) {
        // Hidden at once, so the old row takes no space beside the new ones, but deleted later:
        // the click that led here may still be running inside that row's button.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    auto* rows = static_cast<QVBoxLayout*>(m_list->layout());
    const QString home = QDir::homePath();
    for (const QString& folder : m_icons.changed()) {
        auto* row = new QWidget(m_list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(rowSide, rowTopBottom, rowSide, rowTopBottom);
        line->setSpacing(rowSpacing);

        // The icon the folder shows now, read afresh with every save.
        auto* icon = new QLabel(row);
        icon->setFixedSize(rowIconSide, rowIconSide);
        const qreal scale = devicePixelRatioF();
        // The side in real pixels: 30 points on a screen scaled by 1.5 make 45.
        const int side = qRound(rowIconSide * scale);
        QImage image;
        if (const std::optional<QString> file = m_icons.currentIcon(folder)) {
            QImageReader reader(*file);
            // The size is known before decoding for many formats, so the reader can be told to
            // deliver the small picture directly. With a side of 60, a picture of 1024 by 512
            // comes out as 60 by 30.
            const QSize size = reader.size();
            if (size.isValid())
                reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
            image = reader.read();
        }
        // The image is null when the folder has no current icon file or the file cannot be read;
        // the system's icon for the folder stands in.
        QPixmap pixmap = image.isNull() ? QFileIconProvider().icon(QFileInfo(folder)).pixmap(rowIconSide, rowIconSide)
                                        : QPixmap::fromImage(image);
        // The picture read above is in real pixels and has to be marked so, or its 45 pixels would
        // be drawn as 45 points. The system's icon already carries its own ratio.
        pixmap.setDevicePixelRatio(image.isNull() ? pixmap.devicePixelRatio() : scale);
        icon->setPixmap(pixmap);
        icon->setAlignment(Qt::AlignCenter);
        line->addWidget(icon, 0, Qt::AlignVCenter);

        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        names->addWidget(textLabel(
            QFileInfo(folder).fileName(), rowNameSize, QFont::DemiBold, palette().color(QPalette::WindowText), row));
        const QString parentText = parentLine(folder, home);
        TextLabel* parent = textLabel(parentText, rowLineSize, QFont::Normal, secondary(*this), row);
        // With this and the ignored size hint, a long path cannot widen the row or push the button
        // out; the tooltip holds the full text.
        parent->setMinimumWidth(0);
        parent->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        parent->setToolTip(parentText);
        names->addWidget(parent);
        line->addLayout(names, 1);
        line->addSpacing(rowGap);

        auto* back = new QuietButton(folderTexts().putBack, false, row);
        // The folder is captured by copy, since the button lives on after the loop's reference is
        // gone.
        connect(back, &QAbstractButton::clicked, this, [this, folder] { putBack(folder); });
        line->addWidget(back, 0, Qt::AlignVCenter);
        rows->addWidget(row);
        m_rows.push_back(row);
    }
    m_dressed->setVisible(!m_icons.changed().isEmpty());
}

void FoldersTab::useIcon(const QStringList& paths, const QString& picture)
{
    // An empty list comes from a click. If the picker brings nothing either, the method ends
    // without a toast.
    const QStringList folders = paths.isEmpty() ? m_pickers.pickFolders() : paths;
    if (folders.isEmpty())
        return;
    dressFolders(picture, folders);
}

void FoldersTab::useOwnPicture(const QStringList& paths)
{
    // The first path that is not a folder becomes the picture, and further ones are ignored:
    // Trips, a.png and b.png dress Trips in a.png.
    const auto notFolder = std::ranges::find_if(paths, [](const QString& path) { return !isFolder(path); });
    // A click, or a drop of folders alone, has no picture in it, so the user is asked for one.
    const std::optional<QString> picture
        = notFolder != paths.end() ? std::optional(*notFolder) : m_pickers.pickPicture();
    if (!picture)
        return;
    QStringList folders;
    std::ranges::copy_if(paths, std::back_inserter(folders), isFolder);
    // Asked after the picture, so giving up on the picture opens no second picker. Dropped folders
    // are used without asking.
    if (folders.isEmpty())
        folders = m_pickers.pickFolders();
    dressFolders(*picture, folders);
}

void FoldersTab::dressFolders(const QString& picture, const QStringList& folders)
{
    // Nothing chosen is not a failure, so no toast appears.
    if (folders.isEmpty())
        return;
    const int count = m_icons.apply(picture, folders);
    // The toast gives the number that apply() returned, not the number asked for; zero or less
    // counts as failure.
    m_toast.show(count <= 0 ? folderTexts().failed : folderTexts().done(count));
}

void FoldersTab::putBack(const QString& folder)
{
    lastClickLabel() = u"folder icon put back"_s;
    m_icons.restore({folder});
}

void FoldersTab::putAllBack()
{
    lastClickLabel() = u"folder icons put all back"_s;
    m_icons.restore(m_icons.changed());
}

} // namespace nivola::windows
