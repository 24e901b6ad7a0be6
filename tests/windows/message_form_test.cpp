/*
 * Drives the form that sends help requests and wishes, and the functions that read and shrink its
 * screenshots, against a sender that answers only when told to. A test fills in the address and
 * the words, calls send(), waits until the message lands in `sender.sent` and then gives success
 * or an error through answer(). That leaves a moment in between, in which the form can be changed
 * or looked at while a message is on its way. The form writes its text into the fixture's `draft`,
 * and what it reports ends up in `events`.
 */
#include "english_settings.h"
#include "support/wait.h"
#include "texts/strings.h"
#include "windows/help_pane.h"
#include "windows/help_questions.h"
#include "windows/message_form.h"
#include "windows/settings_fixture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace nivola::windows::test {
namespace {

using namespace Qt::StringLiterals;

// Takes every message and holds its answer until the test gives it.
class HeldSender final : public MessageSender {
public:
    // Calls nothing back, so the form stays in its sending state until the test uses answer().
    void send(Message message, Done done) override
    {
        sent.push_back(std::move(message));
        answers.push_back(std::move(done));
    }
    void wishTaken(const QString& text) override { wishes << text; }
    std::optional<QString> email() const override { return address; }

    // Answers the oldest open message: std::nullopt means it was taken, a string is the error to
    // show. There must be an open one, since front() of an empty vector is undefined. `sent` keeps
    // its entry, so its size counts every message so far.
    void answer(const std::optional<QString>& error)
    {
        // The callback leaves the list before it runs, so one that sends again at once may add to
        // `answers` without disturbing the call in progress.
        Done done = std::move(answers.front());
        answers.erase(answers.begin());
        done(error);
    }

    std::vector<Message> sent;
    std::vector<Done> answers;
    QStringList wishes;
    // What email() reports. Setting it tells the form nothing; for that a test emits
    // emailChanged().
    std::optional<QString> address;
};

// Encodes a test picture as PNG. The gradient compresses well and the noise hardly at all, which
// is what pushes a JPEG over its size limit. The generator's seed is fixed, so the noise is the
// same on every run.
QByteArray png(QSize size, bool noise = false)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Format_RGB32 wants 0xff in the top byte of a pixel, hence the OR on the random number;
        // qRgb() sets it by itself.
        for (int x = 0; x < size.width(); ++x)
            line[x] = noise ? (random.generate() | 0xff000000) : qRgb(x % 256, y % 256, 120);
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter(&out, "png").write(picture);
    return bytes;
}

class MessageFormTest : public SettingsTabTest {
protected:
    // Makes a form of the given kind and shows it, which is also when it fills in the sender's
    // address. A second call destroys the form made before, so a reference to that one must not be
    // used any more.
    MessageForm& form(const QString& kind)
    {
        made = std::make_unique<MessageForm>(
            kind, MessageForm::Texts{u"Label"_s, u"Hint"_s, u"Go"_s, u"Done!"_s}, draft, sender, events);
        made->resize(600, 400);
        made->show();
        return *made;
    }

    // A file in the test's folder holding `bytes`.
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile written(files.filePath(name));
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(bytes);
        return written.fileName();
    }

    // Adds the files and waits until the batch is applied.
    void add(MessageForm& shown, const QStringList& paths)
    {
        int batches = 0;
        const auto connection = QObject::connect(&shown, &MessageForm::shotsChanged, [&] { ++batches; });
        shown.addShots(paths);
        // One signal is expected for the whole batch, however many files it holds and however many
        // of them are refused.
        ASSERT_TRUE(waitUntil([&] { return batches == 1; }));
        QObject::disconnect(connection);
    }

    QTemporaryDir files;
    QString draft;
    HeldSender sender;
    // Declared last and so destroyed first: the form works on `draft` and `sender`, which have to
    // outlive it.
    std::unique_ptr<MessageForm> made;
};

TEST_F(MessageFormTest, SendingNeedsAnAddressWithAnAtAndSomeWords)
{
    struct Case {
        QString email;
        QString text;
        bool canSend;
    };
    // The second row shows that spaces around the address do no harm, the fourth that line breaks
    // and tabs alone are no words.
    const Case cases[] = {
        {u"a@b.c"_s, u"Hello"_s, true},
        {u"  a@b.c "_s, u"Hello"_s, true},
        {u"ab.c"_s, u"Hello"_s, false},
        {u"a@b.c"_s, u" \n\t "_s, false},
        {u"a@b.c"_s, {}, false},
    };
    // One form takes all the cases in turn, so the button also has to go off again after it was
    // on.
    MessageForm& shown = form(u"help"_s);
    for (const Case& c : cases) {
        shown.emailField()->setText(c.email);
        shown.editor()->setPlainText(c.text);
        EXPECT_EQ(shown.canSend(), c.canSend) << c.email.toStdString() << "|" << c.text.toStdString();
        EXPECT_EQ(shown.sendButton()->isEnabled(), c.canSend);
    }
    // The last case set an empty text, and the draft follows each edit, so nothing of the earlier
    // "Hello" may be left in it.
    EXPECT_EQ(draft, QString()) << "the editor writes the pane's draft";

    // The address goes without the spaces around it; the button waits for the answer.
    shown.emailField()->setText(u"  a@b.c "_s);
    shown.editor()->setPlainText(u"  Hello\n"_s);
    EXPECT_EQ(draft, u"  Hello\n"_s);
    shown.send();
    // Both fields are still filled in as they should be; it is the message on its way that forbids
    // another.
    EXPECT_FALSE(shown.canSend());
    EXPECT_EQ(shown.sendButton()->text(), english().sending);
    ASSERT_TRUE(waitUntil([&] { return sender.sent.size() == 1; }));
    EXPECT_EQ(sender.sent[0].email, u"a@b.c"_s);
    EXPECT_EQ(sender.sent[0].text, u"  Hello\n"_s) << "the text goes as typed";
}

TEST_F(MessageFormTest, TheAddressIsFilledOnlyIntoAnEmptyFieldAndNeverShortened)
{
    // Has to be set before form(), which shows the form and thereby has the field filled.
    sender.address = u"zoe@example.com"_s;
    MessageForm& shown = form(u"wish"_s);
    EXPECT_EQ(shown.email(), u"zoe@example.com"_s) << "filled when it comes on screen";

    shown.emailField()->setText(u"me@mine.org"_s);
    sender.address = u"other@example.com"_s;
    // The signal offers the sender's new address to the form, and a field with something in it
    // turns the offer down.
    Q_EMIT sender.emailChanged();
    EXPECT_EQ(shown.email(), u"me@mine.org"_s) << "a typed address stays";

    shown.emailField()->clear();
    // An ellipsis marks an address that was shortened for display. Nobody could answer to it, so
    // even an empty field doesn't take it; no address at all leaves the field empty as well.
    shown.fillEmail(u"zo…@example.com"_s);
    EXPECT_EQ(shown.email(), QString());
    shown.fillEmail(std::nullopt);
    EXPECT_EQ(shown.email(), QString());
    // The same signal that changed nothing above now finds an empty field and fills it.
    Q_EMIT sender.emailChanged();
    EXPECT_EQ(shown.email(), u"other@example.com"_s);
}

TEST_F(MessageFormTest, ScreenshotsAreTakenUpToFiveAndFiveMegabytesEach)
{
    MessageForm& shown = form(u"help"_s);
    // A picture padded to the limit is taken; one byte more is refused with its name.
    QByteArray picture = png({40, 30});
    // Zeros after the end of a PNG don't stop it from being read, so they can bring the file to an
    // exact size: n bytes of picture and maxShotBytes - n zeros make maxShotBytes, and one zero
    // more makes the file that is refused.
    const QString atLimit
        = file(u"at-limit.png"_s, picture + QByteArray(MessageForm::maxShotBytes - picture.size(), 0));
    const QString over = file(u"over.png"_s, picture + QByteArray(MessageForm::maxShotBytes - picture.size() + 1, 0));
    // This one is over the limit too, and comes after `over` in the batch. If its size were looked
    // at alone, the note would name it instead of over.png.
    const QString words = file(u"notes.txt"_s, QByteArray(6'000'000, 'a'));
    add(shown, {atLimit, over, words});
    ASSERT_EQ(shown.shots().size(), 1U);
    EXPECT_EQ(shown.shots()[0].data.size(), MessageForm::maxShotBytes);
    EXPECT_FALSE(shown.shots()[0].thumbnail.isNull());
    EXPECT_EQ(shown.shotNote(), english().screenshotTooBig(u"over.png"_s))
        << "a big file that is no picture says nothing";
    EXPECT_EQ(events.names().back(), u"screenshots added"_s);
    EXPECT_EQ(events.events.back().properties.value(u"count"_s), 1);

    // Pipes and devices are skipped without being read.
    ASSERT_EQ(mkfifo(files.filePath(u"pipe"_s).toLocal8Bit().constData(), 0600), 0);
    // Opening a pipe that nobody writes to would block, and /dev/zero has no end, so the kind of
    // file has to be known before anything is read. A file that isn't there counts as skipped in
    // the same way.
    EXPECT_EQ(readScreenshot(files.filePath(u"pipe"_s)).outcome, ScreenshotRead::Outcome::skipped);
    EXPECT_EQ(readScreenshot(u"/dev/zero"_s).outcome, ScreenshotRead::Outcome::skipped);
    EXPECT_EQ(readScreenshot(files.filePath(u"missing.png"_s)).outcome, ScreenshotRead::Outcome::skipped);

    // With four held, three more add one and say there is room for five.
    const QString small = file(u"small.png"_s, picture);
    // The same path may be added repeatedly; each time counts as a screenshot of its own, so 1 + 3
    // gives 4.
    add(shown, {small, small, small});
    ASSERT_EQ(shown.shots().size(), 4U);
    EXPECT_EQ(shown.shotNote(), std::nullopt) << "a new batch clears the old note";
    add(shown, {small, small, small});
    EXPECT_EQ(shown.shots().size(), 5U);
    EXPECT_EQ(shown.shotNote(), english().screenshotsFull);
    EXPECT_EQ(shown.addButton(), nullptr) << "no adding past five";
    // `count` is the number now held, 5, and not the one that this batch added.
    EXPECT_EQ(events.events.back().properties.value(u"count"_s), 5);

    // Dropped files still get the note; removing one clears it and brings the button back.
    ASSERT_TRUE(shown.dropShots({small}));
    // A true from dropShots() says that the form takes the drop, not that the files are dealt
    // with; the note comes later.
    ASSERT_TRUE(waitUntil([&] { return shown.shotNote() == english().screenshotsFull; }));
    // A screenshot is removed by its `id`, not by its position in the list.
    shown.removeShot(shown.shots()[2].id);
    EXPECT_EQ(shown.shots().size(), 4U);
    EXPECT_EQ(shown.shotNote(), std::nullopt);
    EXPECT_NE(shown.addButton(), nullptr);

    // A wish takes no screenshots, dropped or otherwise.
    MessageForm& wish = form(u"wish"_s);
    // form() has destroyed the help form by now, so `shown` is dead from here on.
    EXPECT_FALSE(wish.dropShots({small}));
    EXPECT_EQ(wish.addButton(), nullptr);
}

TEST(ShrinkToJpeg, ShotsShrinkAlongTheLadderUntilSmallEnough)
{
    // Measures the encoded picture by decoding it again, so a broken JPEG gives a side of -1 or 0
    // and fails the comparison.
    const auto longSide = [](const QByteArray& jpeg) {
        const QSize size = QImage::fromData(jpeg, "JPEG").size();
        return std::max(size.width(), size.height());
    };
    // A plain picture goes from the first try: never enlarged, at most 2400 pixels long.
    const QByteArray small = shrinkToJPEG(png({800, 600}));
    EXPECT_EQ(longSide(small), 800);
    EXPECT_LE(small.size(), MessageForm::jpegBytes);
    const QByteArray wide = shrinkToJPEG(png({3000, 1500}));
    EXPECT_EQ(longSide(wide), 2400);

    // Noise needs smaller tries; each is a step of the ladder.
    const QByteArray noisy = shrinkToJPEG(png({3000, 2000}, true));
    // Each step is 0.8 of the one before, with the fraction dropped: 2400, 1920, 1536, then 1228
    // (from 1228.8), 982 (from 982.4) and 785 (from 785.6). 2400 is missing from the list below
    // because noise of that size has to be too big.
    const int side = longSide(noisy);
    EXPECT_TRUE(side == 1920 || side == 1536 || side == 1228 || side == 982 || side == 785) << side;
    // 785 is the last step, and its result is taken even when it is still over jpegBytes. On the
    // earlier steps the limit has to hold.
    EXPECT_TRUE(noisy.size() <= MessageForm::jpegBytes || side == 785) << noisy.size();

    // Bytes that can't be decoded give an empty result, which is how a caller can tell.
    EXPECT_TRUE(shrinkToJPEG("not a picture").isEmpty());
}

// The markers of a JPEG's header, up to its scan: each marker's second byte (0xe0 for APP0 …).
std::vector<unsigned char> jpegMarkers(const QByteArray& jpeg)
{
    std::vector<unsigned char> markers;
    qsizetype at = 2; // after SOI
    // A segment needs four bytes here: 0xff, the marker and two of length. The walk ends quietly
    // where fewer are left or where no 0xff stands.
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xff) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        markers.push_back(marker);
        if (marker == 0xda) // the scan: the picture's data follows
            break;
        // The length has its high byte first and counts its own two bytes, but not the 0xff and
        // the marker, hence the 2 added below. An APP0 at 2 with the length bytes 0x00 0x10 is 16
        // long, so the next segment starts at 2 + 2 + 16 = 20.
        const int length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        at += 2 + length;
    }
    return markers;
}

// A screenshot goes out as pixels alone: what the source file said of itself (a PNG's texts, its
// colour profile) stays behind, and no comment or application segment but the JFIF one is sent.
TEST(ShrinkToJpeg, TheJpegCarriesThePixelsAlone)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    picture.setText(u"Creation Time"_s, u"Sat, 14 Dec 2024 09:41:00"_s);
    picture.setText(u"Comment"_s, u"taken at the office"_s);
    picture.setColorSpace(QColorSpace::DisplayP3);
    QByteArray source;
    QBuffer out(&source);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&out, "png").write(picture));
    // Makes sure that the source does carry the text; otherwise its absence from the JPEG would
    // prove nothing.
    ASSERT_TRUE(source.contains("Creation Time"));

    const QByteArray jpeg = shrinkToJPEG(source);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_FALSE(jpeg.contains("2024")) << "the source's creation time went out";
    EXPECT_FALSE(jpeg.contains("office"));
    // 0xe0 to 0xef are the application segments. Of these just 0xe0, the JFIF one, may appear;
    // Exif data would come in 0xe1 and a colour profile in 0xe2. The comment marker 0xfe lies
    // outside that range, so it gets a check of its own.
    for (const unsigned char marker : jpegMarkers(jpeg)) {
        EXPECT_NE(marker, 0xfe) << "a comment";
        EXPECT_TRUE(marker == 0xe0 || marker < 0xe0 || marker > 0xef) << "an application segment " << int(marker);
    }
    const QImage sent = QImage::fromData(jpeg, "JPEG");
    EXPECT_TRUE(sent.text().isEmpty());
    EXPECT_FALSE(sent.colorSpace().isValid()) << "a colour profile";
    // JPEG is lossy and the colours pass through a conversion, so the red of 200 is checked
    // against a bound and not for equality.
    const QColor middle = sent.pixelColor(160, 100);
    EXPECT_GT(middle.red(), 180) << "the colours were kept, in sRGB";
}

TEST_F(MessageFormTest, ASuccessfulSendClearsOnlyWhatWent)
{
    MessageForm& shown = form(u"help"_s);
    const QString first = file(u"first.png"_s, png({200, 100}));
    add(shown, {first});
    shown.emailField()->setText(u"a@b.c"_s);
    shown.editor()->setPlainText(u"Snow is stuck"_s);
    shown.send();
    ASSERT_TRUE(waitUntil([&] { return sender.sent.size() == 1; }));
    ASSERT_EQ(sender.sent[0].screenshots.size(), 1U);
    // A JPEG starts with these two bytes and a PNG does not, so the file was encoded anew and not
    // passed on as it was.
    EXPECT_TRUE(sender.sent[0].screenshots[0].startsWith("\xff\xd8")) << "sent as a JPEG";

    // A second screenshot comes while the first message is on its way: it stays for the next.
    add(shown, {first});
    // Two screenshots are held now, one of them sent. Just that one may go, although both come
    // from the same file, so they can't be told apart by path.
    sender.answer(std::nullopt);
    EXPECT_EQ(shown.shots().size(), 1U);
    EXPECT_EQ(shown.text(), QString()) << "the words went";
    EXPECT_EQ(shown.result(), u"Done!"_s);
    EXPECT_FALSE(shown.sending());
    EXPECT_EQ(events.names().back(), u"message sent"_s);
    // Counts what went with the message, not what the form still holds.
    EXPECT_EQ(events.events.back().properties.value(u"screenshots"_s), 1);
    EXPECT_TRUE(sender.wishes.isEmpty()) << "help is no wish";

    // Words changed while sending are not thrown away.
    shown.editor()->setPlainText(u"Again"_s);
    shown.send();
    ASSERT_TRUE(waitUntil([&] { return sender.sent.size() == 2; }));
    shown.editor()->setPlainText(u"Again, and more"_s);
    // The field no longer holds the "Again" that was sent, so this success must leave both the
    // field and the draft alone, where the one before emptied them.
    sender.answer(std::nullopt);
    EXPECT_EQ(shown.text(), u"Again, and more"_s);
    EXPECT_EQ(draft, u"Again, and more"_s);
}

TEST_F(MessageFormTest, AFailedSendKeepsEverythingAndAWishFliesOnlyOnceTaken)
{
    MessageForm& shown = form(u"wish"_s);
    shown.emailField()->setText(u"a@b.c"_s);
    shown.editor()->setPlainText(u"A reindeer"_s);
    shown.send();
    ASSERT_TRUE(waitUntil([&] { return sender.sent.size() == 1; }));
    EXPECT_TRUE(sender.sent[0].screenshots.empty());
    // An error ends the sending but clears nothing, so the next send() can go without any new
    // input.
    sender.answer(u"The server is busy."_s);
    EXPECT_EQ(shown.result(), u"The server is busy."_s);
    EXPECT_EQ(shown.text(), u"A reindeer"_s);
    EXPECT_EQ(shown.email(), u"a@b.c"_s);
    EXPECT_TRUE(shown.canSend());
    // wishTaken() belongs to a message that was accepted. Called here, it would let the wish fly
    // now and once more after the second try.
    EXPECT_TRUE(sender.wishes.isEmpty());
    EXPECT_EQ(events.names().back(), u"error"_s);
    EXPECT_EQ(events.events.back().properties.value(u"where"_s), u"message send"_s);
    EXPECT_EQ(events.events.back().properties.value(u"kind"_s), u"wish"_s);

    shown.send();
    ASSERT_TRUE(waitUntil([&] { return sender.sent.size() == 2; }));
    // Words typed while it is on its way stay in the form; Santa carries the words that went.
    shown.editor()->setPlainText(u"A reindeer and a sled"_s);
    sender.answer(std::nullopt);
    EXPECT_EQ(sender.wishes, QStringList{u"A reindeer"_s});
    EXPECT_EQ(shown.text(), u"A reindeer and a sled"_s);
    EXPECT_EQ(shown.result(), u"Done!"_s);
}

TEST_F(MessageFormTest, AServersLongErrorKeepsToItsLineAndWidensNothing)
{
    MessageForm& shown = form(u"help"_s);
    // Measured before there is any result, as the bar that the error must not raise.
    const int widest = shown.minimumSizeHint().width();
    shown.emailField()->setText(u"a@b.c"_s);
    shown.editor()->setPlainText(u"Hello"_s);
    shown.send();
    ASSERT_TRUE(waitUntil([&] { return sender.sent.size() == 1; }));
    // The longest error a server's reply comes with, a word without a space.
    const QString error = QString(499, u'x') + u"…"_s;
    // 499 letters and the ellipsis make 500 characters with no space to break at, so wrapping
    // between words can't keep this within the form.
    sender.answer(error);
    EXPECT_EQ(shown.result(), error);
    EXPECT_LE(shown.minimumSizeHint().width(), widest) << "the form asks for no more room";

    QLabel* line = nullptr;
    // The label is looked up afresh on each try and must have a width before the wait ends,
    // because its lines are measured against that width below. Its text may be shorter than
    // result(), which keeps the whole error.
    ASSERT_TRUE(waitUntil([&] {
        for (QLabel* label : shown.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().startsWith(u"xx"_s))
                line = label;
        }
        return line && line->width() > 0 && line->text().endsWith(u"…"_s);
    }));
    // The breaks are part of the label's text, so each line can be counted and measured by itself.
    const QStringList lines = line->text().split(u'\n');
    EXPECT_LE(lines.size(), MessageForm::resultLines);
    const QFontMetricsF metrics(line->font());
    for (const QString& shownLine : lines)
        EXPECT_LE(metrics.horizontalAdvance(shownLine), line->width());
}

TEST_F(MessageFormTest, TheWishPaneAndTheHelpFormAreThereOnlyWithAWayToSend)
{
    open();
    EXPECT_EQ(std::ranges::count(tab->shownPanes(), Pane::wish), 0);
    tab->setPane(Pane::help);
    EXPECT_EQ(static_cast<HelpPane*>(tab->body())->questions()->content(u"other"_s), nullptr);

    // Set before open(), so that the tab opened next has a way to send. The tab opened above had
    // none and showed neither the wish pane nor the form.
    services.messages = &sender;
    open();
    EXPECT_EQ(tab->shownPanes(), (std::vector{Pane::general, Pane::trust, Pane::wish, Pane::help}));
    tab->setPane(Pane::wish);
    auto* wish = qobject_cast<MessageForm*>(tab->body());
    ASSERT_NE(wish, nullptr);
    EXPECT_EQ(wish->kind(), u"wish"_s);
    wish->editor()->setPlainText(u"Half a wish"_s);
    // The draft outlives the pane.
    tab->setPane(Pane::help);
    // In the help pane the form is the content of the question `other`, which had no content
    // without a sender.
    ASSERT_NE(static_cast<HelpPane*>(tab->body())->questions()->content(u"other"_s), nullptr);
    tab->setPane(Pane::wish);
    // body() is asked again, because the pointer from before the switch may belong to a pane that
    // is gone.
    EXPECT_EQ(qobject_cast<MessageForm*>(tab->body())->text(), u"Half a wish"_s);
}

} // namespace
} // namespace nivola::windows::test
