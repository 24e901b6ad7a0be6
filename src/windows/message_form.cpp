/*
 * Builds and runs a form that sends a message: an e-mail field, an editor whose words go into the
 * draft, and, for the kind "help", a row of screenshots. Slow picture work runs on the global
 * thread pool and comes back to the GUI thread through queued calls: addShots reads files and
 * hands a batch to applyBatch, while send shrinks the pictures, passes them to the sender and ends
 * in finishSend. The widgets follow the members, so code that changes the screenshots calls
 * rebuildShots and then refresh, which sets the button, the placeholder, the result line and the
 * hint. Either job may outlast the form, so the workers hold copies and a guarded pointer instead
 * of `this`.
 */
#include "windows/message_form.h"

#include "core/language_choice.h"
#include "core/usage_events.h"
#include "kit/fitted_text.h"
#include "kit/kit_colours.h"
#include "kit/pane_symbols.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/pane_row.h"
#include "windows/small_button.h"
#include "windows/window_texts.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QColorSpace>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int formTop = 16;
constexpr int itemSpacing = 7;
constexpr int fieldGap = 8; // below the e-mail field, the editor and the screenshot row
constexpr double captionSize = 14.5;
constexpr int fieldTextSize = 14;
constexpr int fieldSide = 12;
constexpr int fieldHeight = 38;
constexpr int editorSide = 7;
constexpr int editorTopBottom = 9;
constexpr int editorHeight = 130;
constexpr double fieldRadius = 10;
constexpr double fieldFill = 0.28; // black
constexpr double fieldEdge = 0.1; // white
constexpr double formTertiaryOpacity = 0.3;
constexpr int formRowSpacing = 10;
constexpr QSize thumbnailSize(64, 44);
constexpr double thumbnailRadius = 7;
constexpr double thumbnailEdge = 0.15;
constexpr int removeSize = 15;
constexpr int removeShift = 5; // right and up from the thumbnail's corner
constexpr double hintSize = 12.5;
constexpr int sendRowSpacing = 14;
constexpr double resultSize = 13;
constexpr double addFill = 0.1;
const QColor sendFill = QColor::fromRgbF(0.12F, 0.44F, 0.88F);
// The 64 by 44 frame therefore asks for a thumbnail of 128 by 88 pixels, which stays sharp on a
// screen of double density.
constexpr int thumbnailScale = 2; // pixels a point
constexpr int largestSide = 2400; // pixels, of a screenshot sent
constexpr int jpegTries = 6;
constexpr int decodeLimit = 512; // megabytes a decoded picture may take

// The picture's pixels in sRGB and nothing else: the source's texts (a PNG's creation time, a
// comment), its colour profile and its resolution stay behind.
QImage pixelsOnly(const QImage& picture)
{
    // One known format without an alpha channel, so the raw rows can be wrapped again below with
    // the same format and stride.
    QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // A picture that names no colour space is left as it is; there is nothing to convert from.
    if (rgb.colorSpace().isValid())
        rgb.convertToColorSpace(QColorSpace::SRgb);
    // An image made over bare pixels carries no texts, profile or resolution. It only borrows the
    // memory of `rgb`, which ends with this function, so copy() must give the result pixels of its
    // own.
    return QImage(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), rgb.format()).copy();
}

// The rounded dark ground behind the e-mail field and the editor, and what lies over its inside.
class FieldGround final : public QWidget {
public:
    using QWidget::QWidget;

    // Kept over the ground's inside, `inset` from its edges.
    void setOverlay(QWidget* overlay, QMargins inset)
    {
        // Nothing is placed here: the overlay gets its geometry at the ground's next resize, so it
        // is set before the ground is first laid out.
        m_overlay = overlay;
        m_inset = inset;
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The overlay is in no layout, so this is the one place that makes it follow the ground's
        // size.
        if (m_overlay)
            m_overlay->setGeometry(rect().marginsRemoved(m_inset));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, the one-pixel outline covers whole pixels instead of being
        // smeared over two or cut at the edge.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath ground;
        ground.addRoundedRect(area, fieldRadius, fieldRadius);
        painter.fillPath(ground, QColor::fromRgbF(0, 0, 0, float(fieldFill)));
        painter.setPen(QPen(withOpacity(Qt::white, fieldEdge), 1));
        painter.drawPath(ground);
    }

private:
    QWidget* m_overlay = nullptr;
    QMargins m_inset;
};

// One screenshot in the row: its picture in a rounded frame and the cross that removes it.
class ShotTile final : public QWidget {
public:
    ShotTile(const QImage& thumbnail, std::function<void()> remove, QWidget* parent)
        : QWidget(parent)
        , m_thumbnail(thumbnail)
    {
        // The tile is larger than the picture by the shift, 69 by 49, so that the cross can stand
        // out past the corner without being clipped.
        setFixedSize(thumbnailSize.width() + removeShift, thumbnailSize.height() + removeShift);
        auto* cross = new RemoveButton(this);
        // With a width of 69 and a cross of 15 this is x = 54: the cross ends 5 to the right of
        // the picture, and starts 5 above it, since the picture is painted from y = 5.
        cross->move(thumbnailSize.width() + removeShift - removeSize, 0);
        // `remove` leads to rebuildShots, which discards this very tile while its cross is still
        // emitting the click; see the deferred deletion there.
        connect(cross, &QAbstractButton::clicked, this, std::move(remove));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF frame(QPointF(0, removeShift), thumbnailSize);
        QPainterPath rounded;
        rounded.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), thumbnailRadius, thumbnailRadius);
        painter.save();
        painter.setClipPath(rounded);
        // Scaled to fill the frame, the overflow cut off evenly.
        const QSizeF shown = QSizeF(m_thumbnail.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        // A square thumbnail of 100 by 100 is shown at 64 by 64 in the frame of 64 by 44, so 10
        // are cut off at the top and 10 at the bottom by the clip.
        painter.drawImage(QRectF(frame.center() - QPointF(shown.width(), shown.height()) / 2, shown), m_thumbnail);
        painter.restore();
        painter.setPen(QPen(withOpacity(Qt::white, thumbnailEdge), 1));
        painter.drawPath(rounded);
    }

private:
    class RemoveButton final : public QAbstractButton {
    public:
        explicit RemoveButton(QWidget* parent)
            : QAbstractButton(parent)
        {
            setFixedSize(removeSize, removeSize);
            setCursor(Qt::PointingHandCursor);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            drawCrossInCircle(painter, QRectF(rect()), QColor::fromRgbF(0, 0, 0, 0.7F), Qt::white);
        }
    };

    QImage m_thumbnail;
};

// The frame a thumbnail fills, in pixels, for a picture of `size`.
QSize thumbnailPixels(QSize size)
{
    const QSize frame = thumbnailSize * thumbnailScale;
    // A reader that cannot tell the size before decoding gives an invalid one; the frame itself
    // then stands in as the size to decode to.
    if (!size.isValid() || size.isEmpty())
        return frame;
    // The smallest size that still covers the frame: 1920 by 1080 becomes 156 by 88. The bound
    // keeps small pictures from being enlarged, so 50 by 40 stays 50 by 40.
    return size.scaled(frame, Qt::KeepAspectRatioByExpanding).boundedTo(size);
}

// Whether `data` begins as a picture Qt can read.
bool looksLikeImage(QIODevice& device)
{
    // The probe looks at the content without decoding the picture, so it is cheap even for a huge
    // file.
    QImageReader probe(&device);
    return probe.canRead();
}

// The paths of the dropped files on this computer, in their order; web links are left out, and
// missing data gives an empty list.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

// Reads one file into a screenshot: its untouched bytes, a small thumbnail and a fresh id. A file
// that cannot be opened or decoded leaves the outcome as constructed, which addShots passes over
// silently; tooBig is set only when an oversized file looks like a picture. It touches no widget,
// since addShots calls it on a pool thread.
ScreenshotRead readScreenshot(const QString& path)
{
    ScreenshotRead read;
    // Pipes, devices and folders are never opened: reading one could block or never end.
    if (!QFileInfo(path).isFile())
        return read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    // Checked before reading, so that a huge file is never loaded into memory.
    if (file.size() > MessageForm::maxShotBytes) {
        if (looksLikeImage(file))
            read.outcome = ScreenshotRead::Outcome::tooBig;
        return read;
    }
    // One byte over the limit is enough to notice that the file is too big, and bounds the read
    // however much it has grown.
    QByteArray data = file.read(MessageForm::maxShotBytes + 1);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (data.size() > MessageForm::maxShotBytes) { // it grew since its size was read
        if (looksLikeImage(buffer))
            read.outcome = ScreenshotRead::Outcome::tooBig;
        return read;
    }
    QImageReader reader(&buffer);
    // Reading a picture that would need more memory than this fails and gives a null image. Qt
    // keeps one such limit for the whole program, not one for each reader.
    reader.setAllocationLimit(decodeLimit);
    // Applies the orientation stored in the file, so a photo taken sideways stands upright.
    reader.setAutoTransform(true);
    // The picture is asked for at thumbnail size, so the full-size pixels need not be kept.
    reader.setScaledSize(thumbnailPixels(reader.size()));
    QImage thumbnail = reader.read();
    if (thumbnail.isNull())
        return read;
    read.outcome = ScreenshotRead::Outcome::taken;
    // `buffer` reads out of `data`, so the bytes may be moved away only now that decoding is over.
    // They are kept as they came; shrinking waits until the message is sent.
    read.shot = {QUuid::createUuid(), std::move(data), std::move(thumbnail)};
    return read;
}

// Encodes a picture as a JPEG meant to fit MessageForm::jpegBytes, lowering size and quality
// together until it does. Even a small picture is encoded anew, which is what leaves its metadata
// behind. The result is empty when the picture cannot be decoded; if the last try is still too
// large, that try is returned, so callers can't take the limit as kept.
QByteArray shrinkToJPEG(const QByteArray& image)
{
    QByteArray bytes = image;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodeLimit);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Decoded no larger than the first try needs, which also bounds what a huge picture takes.
    if (size.isValid() && std::max(size.width(), size.height()) > largestSide)
        reader.setScaledSize(size.scaled(largestSide, largestSide, Qt::KeepAspectRatio));
    const QImage full = reader.read();
    if (full.isNull())
        return {};
    double quality = 0.82;
    int side = largestSide;
    QByteArray result;
    // The six tries use sides of 2400, 1920, 1536, 1228, 982 and 785 pixels with qualities of 82,
    // 74, 66, 58, 50 and 50.
    for (int attempt = 0; attempt < jpegTries; ++attempt) {
        // Each try scales from `full`, not from the try before, so losses do not add up; a picture
        // already within the side is not enlarged.
        const QImage shown = std::max(full.width(), full.height()) > side
            ? full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : full;
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "jpeg");
        writer.setQuality(int(std::lround(quality * 100)));
        // If writing fails, the larger JPEG of the try before is returned, or nothing on the first
        // try.
        if (!writer.write(pixelsOnly(shown)))
            return result;
        if (jpeg.size() <= MessageForm::jpegBytes)
            return jpeg;
        result = std::move(jpeg);
        quality = std::max(0.5, quality - 0.08);
        side = side * 4 / 5;
    }
    return result;
}

// What one reading of files brings from the pool thread to applyBatch: the pictures that were
// taken and the last note to show in place of the hint.
struct MessageForm::Batch {
    std::vector<Screenshot> taken;
    std::optional<QString> note;
};

MessageForm::MessageForm(
    const QString& kind, Texts texts, QString& draft, MessageSender& sender, UsageEvents& events, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_texts(std::move(texts))
    , m_draft(draft)
    , m_sender(sender)
    , m_events(events)
{
    const Strings::Settings& text = settingsTexts();
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, formTop, 0, 0);
    column->setSpacing(itemSpacing);

    column->addWidget(paneText(text.email, captionSize, QFont::Normal, 1.0, this));
    auto* emailGround = new FieldGround(this);
    emailGround->setFixedHeight(fieldHeight);
    auto* emailRow = new QHBoxLayout(emailGround);
    emailRow->setContentsMargins(fieldSide, 0, fieldSide, 0);
    m_email = new QLineEdit(emailGround);
    m_email->setFrame(false);
    m_email->setPlaceholderText(u"you@example.com"_s);
    QFont fieldFont = m_email->font();
    fieldFont.setPixelSize(fieldTextSize);
    m_email->setFont(fieldFont);
    m_email->setStyleSheet(u"QLineEdit { background: transparent; color: white; }"_s);
    emailRow->addWidget(m_email);
    column->addWidget(emailGround);
    // One more on top of the column's own spacing of 7 makes the gap of 8.
    column->addSpacing(fieldGap - itemSpacing);

    column->addWidget(paneText(m_texts.label, captionSize, QFont::Normal, 1.0, this));
    auto* editorGround = new FieldGround(this);
    editorGround->setFixedHeight(editorHeight);
    auto* editorBox = new QVBoxLayout(editorGround);
    // The words start where the placeholder does.
    editorBox->setContentsMargins(fieldSide, editorTopBottom, editorSide, editorTopBottom);
    m_editor = new QPlainTextEdit(editorGround);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(fieldFont);
    m_editor->setStyleSheet(u"QPlainTextEdit { background: transparent; color: white; }"_s);
    m_editor->viewport()->setAutoFillBackground(false);
    // Without the document's own margin the typed text lines up with the placeholder, which is set
    // in by the same amounts.
    m_editor->document()->setDocumentMargin(0);
    m_editor->setPlainText(m_draft);
    editorBox->addWidget(m_editor);
    m_placeholder = new QLabel(m_texts.placeholder, editorGround);
    m_placeholder->setFont(fieldFont);
    m_placeholder->setWordWrap(true);
    // The placeholder lies over the editor; clicks have to pass through it to place the cursor.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette faint = m_placeholder->palette();
    faint.setColor(QPalette::WindowText, withOpacity(Qt::white, formTertiaryOpacity));
    m_placeholder->setPalette(faint);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    editorGround->setOverlay(m_placeholder, {fieldSide, editorTopBottom, fieldSide, editorTopBottom});
    column->addWidget(editorGround);
    column->addSpacing(fieldGap - itemSpacing);

    // For other kinds the row is never made, and rebuildShots returns at once for want of its
    // layout.
    if (m_kind == u"help"_s) {
        m_shotRow = new QWidget(this);
        m_shotItems = new QHBoxLayout(m_shotRow);
        m_shotItems->setContentsMargins(0, 0, 0, 0);
        m_shotItems->setSpacing(formRowSpacing);
        column->addWidget(m_shotRow);
        column->addSpacing(fieldGap - itemSpacing);
    }

    auto* sendRow = new QHBoxLayout;
    sendRow->setSpacing(sendRowSpacing);
    // Dimmed by its own paint: an opacity effect inside the help list's fading rows draws blank.
    m_send = new SmallButton(m_texts.button, sendFill, Qt::white, this);
    connect(m_send, &QAbstractButton::clicked, this, &MessageForm::send);
    sendRow->addWidget(m_send, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_resultLine = paneText({}, resultSize, QFont::Normal, secondaryOpacity, this);
    m_resultLine->setWordWrap(true);
    // It takes the room the row leaves and never asks for more.
    m_resultLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The line's width is known only once the layout has set it, so eventFilter fits the text
    // again at each resize.
    m_resultLine->installEventFilter(this);
    sendRow->addWidget(m_resultLine, 1);
    sendRow->addStretch();
    column->addLayout(sendRow);

    // Connected after the draft was put into the editor: refresh uses the button and the result
    // line, which did not exist at that point.
    connect(m_email, &QLineEdit::textChanged, this, &MessageForm::refresh);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        m_draft = m_editor->toPlainText();
        refresh();
    });
    connect(&m_sender, &MessageSender::emailChanged, this, [this] { fillEmail(m_sender.email()); });
    // Goes before refresh, which writes to the hint made here.
    rebuildShots();
    refresh();
}

MessageForm::~MessageForm() = default;

QString MessageForm::email() const
{
    return m_email->text();
}

QAbstractButton* MessageForm::addButton() const
{
    return m_add;
}

// A light check: an @ somewhere in the address, words that are not just blanks, and no send under
// way. It drives the button's state in refresh and is asked again by send.
bool MessageForm::canSend() const
{
    return !m_sending && m_email->text().contains(u'@') && !m_draft.trimmed().isEmpty();
}

// Fills in a known address without ever replacing what the field holds. An address with an
// ellipsis in it is cut short and of no use for an answer, so it is passed over.
void MessageForm::fillEmail(const std::optional<QString>& address)
{
    if (!m_email->text().isEmpty() || !address || address->contains(u'…'))
        return;
    m_email->setText(*address);
}

void MessageForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once only: a field the user has emptied is not filled again merely because the form is
    // hidden and shown.
    if (!m_emailFilledOnShow) {
        m_emailFilledOnShow = true;
        fillEmail(m_sender.email());
    }
}

// Reads the files on a pool thread and hands the result to applyBatch. Members and texts are read
// here, on the GUI thread, and copied into the job. With room for two and four good pictures, two
// are taken and the third sets the "full" note, replacing an earlier note about a file too big;
// files that cannot be read use up no room.
void MessageForm::addShots(const QStringList& paths)
{
    const int room = maxShots - int(m_shots.size());
    QPointer<MessageForm> form(this);
    const QString full = settingsTexts().screenshotsFull;
    const Strings::TextRule tooBig = settingsTexts().screenshotTooBig;
    // Reading and decoding five pictures of 5 MB is too slow for the GUI thread.
    QThreadPool::globalInstance()->start([form, paths, room, full, tooBig] {
        Batch batch;
        for (const QString& path : paths) {
            if (int(batch.taken.size()) >= room) {
                batch.note = full;
                break;
            }
            ScreenshotRead read = readScreenshot(path);
            if (read.outcome == ScreenshotRead::Outcome::tooBig)
                batch.note = tooBig(QFileInfo(path).fileName());
            else if (read.outcome == ScreenshotRead::Outcome::taken)
                batch.taken.push_back(std::move(read.shot));
        }
        // Queued to the form's thread, since widgets may be touched only there. The form can be
        // gone by the time the call runs, hence the second look at the pointer.
        QMetaObject::invokeMethod(form, [form, batch = std::move(batch)] {
            if (form)
                form->applyBatch(batch);
        });
    });
}

void MessageForm::applyBatch(const Batch& batch)
{
    // Replaces the earlier note even when the batch brings none, so an old complaint goes away
    // with the next attempt.
    m_shotNote = batch.note;
    for (const Screenshot& shot : batch.taken) {
        // Screenshots added while the batch was read may have taken its room.
        if (int(m_shots.size()) >= maxShots) {
            m_shotNote = settingsTexts().screenshotsFull;
            break;
        }
        m_shots.push_back(shot);
    }
    // The count is of the screenshots the form now holds, not of those this batch added.
    m_events.capture(u"screenshots added"_s, {{u"count"_s, int(m_shots.size())}});
    rebuildShots();
    refresh();
    Q_EMIT shotsChanged();
}

// Tells whether this kind of form takes screenshots, not whether the files turn out to be usable:
// that is known only later, when the batch arrives.
bool MessageForm::dropShots(const QStringList& paths)
{
    if (m_kind != u"help"_s)
        return false;
    addShots(paths);
    return true;
}

void MessageForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Without acceptance here Qt delivers no drop, so drags without local files are turned away
    // early.
    if (m_kind == u"help"_s && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MessageForm::dropEvent(QDropEvent* event)
{
    if (dropShots(localFiles(event->mimeData())))
        event->acceptProposedAction();
}

void MessageForm::pickShots()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, settingsTexts().addScreenshots, {},
        u"%1 (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff *.heic)"_s.arg(settingsTexts().addScreenshots));
    // A cancelled dialog gives an empty list. Passed on, it would make an empty batch that wipes
    // the note and reports an event.
    if (!paths.isEmpty())
        addShots(paths);
}

void MessageForm::removeShot(const QUuid& id)
{
    // Found by id, since positions shift as other screenshots come and go.
    std::erase_if(m_shots, [&id](const Screenshot& shot) { return shot.id == id; });
    m_shotNote.reset();
    rebuildShots();
    refresh();
}

// Sends in three steps: copy the form's content on the GUI thread, shrink the pictures on a pool
// thread, then call the sender on its own thread. The form stays editable meanwhile, so finishSend
// is given the sent text and ids to tell old content from new.
void MessageForm::send()
{
    if (!canSend())
        return;
    // Blocks a second send until finishSend clears it, through canSend and the disabled button.
    m_sending = true;
    m_result.reset();
    refresh();
    // What goes is what the form holds at the click.
    const QString sentText = m_draft;
    std::vector<QByteArray> pictures;
    std::vector<QUuid> sentShots;
    for (const Screenshot& shot : m_shots) {
        pictures.push_back(shot.data);
        sentShots.push_back(shot.id);
    }
    // The address is trimmed, but the text goes as typed, because finishSend compares it with the
    // draft.
    const QString email = m_email->text().trimmed();
    QPointer<MessageForm> form(this);
    // Taken as locals so that the lambdas below capture no `this`. The send goes on when the form
    // is closed, so the sender and the events must outlive it.
    MessageSender* sender = &m_sender;
    UsageEvents* events = &m_events;
    const QString kind = m_kind;
    QThreadPool::globalInstance()->start([=, pictures = std::move(pictures)] {
        std::vector<QByteArray> jpegs;
        for (const QByteArray& picture : pictures) {
            // A picture that can no longer be decoded is dropped and the message goes without it.
            if (QByteArray jpeg = shrinkToJPEG(picture); !jpeg.isEmpty())
                jpegs.push_back(std::move(jpeg));
        }
        QMetaObject::invokeMethod(sender, [=, jpegs = std::move(jpegs)]() mutable {
            // Counted before the list is moved into the message, and so the number really sent.
            const int count = int(jpegs.size());
            sender->send({kind, email, sentText, std::move(jpegs)}, [=](const std::optional<QString>& error) {
                if (!error) {
                    // The wish went whether or not its pane is still open.
                    if (kind == u"wish"_s)
                        sender->wishTaken(sentText);
                    events->capture(u"message sent"_s, {{u"kind"_s, kind}, {u"screenshots"_s, count}});
                } else {
                    events->reportError(
                        u"message send"_s, ReportedError{*error, {}, std::nullopt}, {{u"kind"_s, kind}});
                }
                // Last, and only for a form still open; the reporting above does not depend on it.
                if (form)
                    form->finishSend(sentText, sentShots, error);
            });
        });
    });
}

// Ends a send on the GUI thread. An error leaves the words and screenshots in place for another
// try. After success, a picture added during the send stays, since its id is not among those sent,
// and a draft changed meanwhile is kept whole.
void MessageForm::finishSend(
    const QString& sentText, const std::vector<QUuid>& sentShots, const std::optional<QString>& error)
{
    m_sending = false;
    if (error) {
        m_result = *error;
    } else {
        // Only what went is cleared: words typed or screenshots added since stay.
        if (m_draft == sentText)
            m_editor->clear();
        std::erase_if(m_shots,
            [&sentShots](const Screenshot& shot) { return std::ranges::find(sentShots, shot.id) != sentShots.end(); });
        m_shotNote.reset();
        m_result = m_texts.done;
        rebuildShots();
    }
    refresh();
    Q_EMIT sendFinished();
}

// Makes the row anew from m_shots: a tile for each screenshot, the add button while there is room,
// then the hint. m_add and m_hint point to new widgets afterwards, so a pointer to the old ones
// must not be kept across a call.
void MessageForm::rebuildShots()
{
    if (!m_shotItems)
        return;
    while (QLayoutItem* item = m_shotItems->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once but deleted later, since the call may come from a click on a cross
            // inside one of these tiles. Deleting it here would destroy the button while it is
            // still emitting.
            widget->hide();
            widget->deleteLater();
        }
        // The layout item is separate from its widget; taken out of the layout, it belongs to this
        // loop.
        delete item;
    }
    // The old button is on its way out, and a full row gets no new one, so addButton then gives
    // null.
    m_add = nullptr;
    const Strings::Settings& text = settingsTexts();
    for (const Screenshot& shot : m_shots) {
        const QUuid id = shot.id;
        m_shotItems->addWidget(new ShotTile(
                                   shot.thumbnail, [this, id] { removeShot(id); }, m_shotRow),
            0, Qt::AlignVCenter);
    }
    if (int(m_shots.size()) < maxShots) {
        auto* add = new SmallButton(text.addScreenshots, withOpacity(Qt::white, addFill), Qt::white, m_shotRow);
        connect(add, &QAbstractButton::clicked, this, &MessageForm::pickShots);
        m_shotItems->addWidget(add, 0, Qt::AlignVCenter);
        m_add = add;
    }
    m_hint = paneText(m_shotNote.value_or(text.screenshotsHint), hintSize, QFont::Normal, secondaryOpacity, m_shotRow);
    m_hint->setWordWrap(true);
    m_shotItems->addWidget(m_hint, 1, Qt::AlignVCenter);
}

bool MessageForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only looks on: the resize still goes to the line itself.
    if (watched == m_resultLine && event->type() == QEvent::Resize)
        fitResult();
    return QWidget::eventFilter(watched, event);
}

void MessageForm::fitResult()
{
    // Fitted from the full message in m_result, not from the text on show, so a wider line can
    // bring back words that were cut.
    const QString fitted
        = m_result ? fittedLines(*m_result, m_resultLine->font(), m_resultLine->width(), resultLines) : QString();
    // Set only on a change, which spares a new layout at every resize.
    if (fitted != m_resultLine->text())
        m_resultLine->setText(fitted);
}

// Brings the widgets in line with the members, apart from the tiles, which rebuildShots makes. It
// can be called at any time after construction and as often as needed.
void MessageForm::refresh()
{
    const Strings::Settings& text = settingsTexts();
    m_placeholder->setVisible(m_draft.isEmpty());
    m_send->setText(m_sending ? text.sending : m_texts.button);
    // "Sending" and the normal title differ in width, so the layout is told to ask for the
    // button's size again.
    m_send->updateGeometry();
    const bool enabled = canSend();
    m_send->setEnabled(enabled);
    m_send->setOpacity(enabled ? 1.0 : 0.5);
    fitResult();
    // Hidden while there is no result. When it appears and the layout gives it another width, the
    // resize fits the text again.
    m_resultLine->setVisible(m_result.has_value());
    // The hint exists only in a form with a screenshot row.
    if (m_hint)
        m_hint->setText(m_shotNote.value_or(text.screenshotsHint));
}

} // namespace nivola::windows
