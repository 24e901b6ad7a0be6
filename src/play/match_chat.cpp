/*
 * Runs the chat strip beside a match: a toggle, a folding panel with log and field, and a preview
 * while folded. What the link hears enters receive(), which shows a line at once or holds it in
 * m_pending until the user answers the ask. send() goes the other way, through the same clean().
 * m_accepted, m_wrote and m_ignored decide which path a line takes, and the ask's buttons, the
 * menu and the opponent's "chat-ok" change that state. setOpen() joins the panel's visibility with
 * the unread count and the keyboard. The link can end before the strip, so m_link is tested before
 * use.
 */
#include "play/match_chat.h"

#include "core/language_choice.h"
#include "game/game_scene.h"
#include "game/scene/node.h"
#include "platform/clock.h"
#include "play/chat_button.h"
#include "play/game_link.h"
#include "play/player.h"
#include "texts/player_strings.h"

#include "play/layer.h"
#include "play/play_texts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>
#include <array>
#include <cmath>

namespace nivola::play {

using namespace Qt::StringLiterals;

namespace {

QColor rgba(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor darkFill()
{
    return rgba(0.05, 0.07, 0.13, 0.9);
}

// Sized as the rest of the strip: a point of the layout is a pixel of the text.
QFont chatFont(double size, QFont::Weight weight = QFont::Normal, bool italic = false)
{
    QFont font = game::sceneFont(size, weight);
    font.setItalic(italic);
    return font;
}

// English insults and swear words, masked in every message.
constexpr std::array<const char16_t*, 13> maskedWords{u"fuck", u"shit", u"bitch", u"bastard", u"asshole", u"dickhead",
    u"cunt", u"wanker", u"twat", u"slut", u"whore", u"moron", u"idiot"};

// A rounded plate, drawn behind the chat's parts.
class Plate final : public QWidget {
public:
    Plate(QColor fill, double radius, QWidget* parent, QColor border = Qt::transparent)
        : QWidget(parent)
        , m_fill(fill)
        , m_border(border)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half a pixel is taken off each side so that a border 1 wide, which is drawn centred on
        // the path, stays inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        painter.fillPath(shape, m_fill);
        if (m_border.alpha() > 0) {
            painter.setPen(QPen(m_border, 1));
            painter.drawPath(shape);
        }
    }

private:
    QColor m_fill;
    QColor m_border;
    double m_radius;
};

// A label on a rounded plate of its own colour.
QLabel* plateLabel(QWidget* parent, const QFont& font, const QString& background, int radius)
{
    auto* label = new QLabel(parent);
    // Plain text keeps markup in a name or message as the characters that were typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(u"QLabel { color: white; background: "_s + background + u"; border-radius: "_s
        + QString::number(radius) + u"px; }"_s);
    return label;
}

// The letters of a grapheme as a word list compares them: case folded, accents taken off.
QString folded(const QString& grapheme)
{
    // Decomposition splits a letter from its accent, and the marks are then left out: É becomes E
    // with a separate accent, then E, then e. The compatibility form also turns full-width letters
    // into plain ones. One grapheme can give several letters, as the fi ligature gives f and i.
    QString plain;
    for (const QChar c : grapheme.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    return plain.toCaseFolded();
}

// Counts what a reader sees as characters: a letter with a combining accent is one, though it
// takes two QChars. Empty text gives 0.
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

// In a friend match the chat starts as accepted, so the first line heard is shown without an ask.
MatchChat::MatchChat(Services services, GameLink& link, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_link(&link)
    , m_accepted(link.kind() == GameLink::Kind::friendMatch)
    , m_keyboard(m_services.frontmost)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The size comes before build(), which lays m_body over rect(). build() in turn comes before
    // the connections and refreshHeader(), because these reach into the widgets it makes.
    setFixedSize(chatWidth, chatHeight);
    build();
    connect(&link, &GameLink::heard, this, &MatchChat::receive);
    connect(&link, &GameLink::introduced, this, &MatchChat::refreshHeader);
    refreshHeader();
    appendLine(playerTexts().chatHello, {}, false, true);
}

// A signal of the link during teardown could otherwise run receive() or refreshHeader() on widgets
// that are already gone.
MatchChat::~MatchChat()
{
    // Before the widgets go, not after them as QObject would.
    if (m_link)
        disconnect(m_link, nullptr, this, nullptr);
}

// Laid out in Qt's points, y down, in a view of 250 × 176.
void MatchChat::build()
{
    // Holds all other parts, so refreshHeader() can hide or show the whole chat with one call.
    // Among siblings a later one lies on top, so the order in which they are made here is also
    // their stacking.
    m_body = new QWidget(this);
    m_body->setGeometry(rect());

    m_toggle = new ChatButton(u"bubble.left.fill"_s, false, m_body);
    m_toggle->setGeometry(222, 0, 28, 28);
    connect(m_toggle, &ChatButton::clicked, this, [this] { setOpen(!m_open); });

    m_preview = plateLabel(m_body, chatFont(12, QFont::DemiBold), u"rgba(13, 18, 33, 230)"_s, 12);
    m_preview->hide();

    m_panel = new Plate(darkFill(), 14, m_body, rgba(1, 1, 1, 0.15));
    m_panel->setGeometry(0, 36, chatWidth, 140);
    m_panel->hide();

    m_face = new AvatarView(m_services.avatars, 0, 22, m_panel);
    // The view is wider than its picture by the shadow margin on each side; moved back by that
    // margin, the picture itself covers 22 by 22 from (8, 6).
    m_face->setGeometry(8 - AvatarView::shadowMargin(22), 6 - AvatarView::shadowMargin(22),
        22 + 2 * AvatarView::shadowMargin(22), 22 + 2 * AvatarView::shadowMargin(22));

    m_title = new QLabel(m_panel);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(chatFont(12.5, QFont::Bold));
    m_title->setStyleSheet(u"color: white;"_s);
    m_title->setGeometry(36, 8, 154, 17);

    m_more = new ChatButton(u"ellipsis"_s, true, m_panel);
    m_more->setGeometry(196, 6, 22, 22);
    connect(m_more, &ChatButton::clicked, this, [this] {
        if (!m_link)
            return;
        // exec() runs its own event loop until the menu closes, and the pointer keeps the menu
        // alive for that long.
        const std::unique_ptr<QMenu> menu = moreMenu();
        menu->exec(m_more->mapToGlobal(QPoint(0, m_more->height() + 4)));
    });
    m_shrink = new ChatButton(u"chevron.up"_s, true, m_panel);
    m_shrink->setGeometry(222, 6, 22, 22);
    connect(m_shrink, &ChatButton::clicked, this, [this] { setOpen(false); });

    m_log = new QTextEdit(m_panel);
    m_log->setReadOnly(true);
    m_log->setAcceptRichText(false);
    // The log takes neither clicks nor focus, so the keyboard stays with the field.
    m_log->setTextInteractionFlags(Qt::NoTextInteraction);
    m_log->setFocusPolicy(Qt::NoFocus);
    m_log->setFrameShape(QFrame::NoFrame);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_log->setStyleSheet(u"QTextEdit { background: transparent; color: white; }"_s);
    m_log->viewport()->setAutoFillBackground(false);
    m_log->document()->setDocumentMargin(2);
    m_log->setGeometry(2, 36, 246, 68);

    auto* fieldBack = new Plate(rgba(0, 0, 0, 0.35), 12, m_panel);
    fieldBack->setGeometry(8, 108, 234, 24);
    m_field = new QLineEdit(m_panel);
    m_field->setFrame(false);
    m_field->setFont(chatFont(12.5));
    m_field->setStyleSheet(u"QLineEdit { color: white; background: transparent; border: none; }"_s);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText, rgba(1, 1, 1, 0.45));
    m_field->setPalette(palette);
    m_field->setPlaceholderText(playerTexts().say);
    m_field->setGeometry(18, 111, 214, 18);
    // Lets eventFilter() see Escape and clicks before the field does.
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &MatchChat::send);
    connect(m_field, &QLineEdit::textChanged, this, &MatchChat::limitField);

    // Made after the log so that it covers it. It ends at 104 and the field begins at 108, so the
    // user can write while the question is open; send() takes that as a yes.
    m_ask = new Plate(rgba(0.1, 0.14, 0.28, 0.97), 12, m_panel);
    m_ask->setGeometry(8, 38, 234, 66);
    m_ask->hide();
    m_askLine = new QLabel(m_ask);
    m_askLine->setTextFormat(Qt::PlainText);
    m_askLine->setFont(chatFont(12.5, QFont::Bold));
    m_askLine->setStyleSheet(u"color: white;"_s);
    m_askLine->setAlignment(Qt::AlignCenter);
    m_askLine->setGeometry(6, 9, m_ask->width() - 12, 17);
    // Margins of 8 at both sides and two gaps of 6 leave 234 - 28 = 206, about 68.7 for a button.
    // They start at 8, 82.7 and 157.3, and the last one ends at 226.
    const double buttonWidth = (m_ask->width() - 16 - 12) / 3.0;
    const std::array<std::pair<QString, QColor>, 3> choices{{
        {playerTexts().accept, rgba(0.2, 0.62, 0.35)},
        {playerTexts().ignore, rgba(1, 1, 1, 0.14)},
        {playerTexts().block, rgba(0.8, 0.13, 0.2)},
    }};
    // Paired with `choices` by index, so the two lists must keep the same order.
    const std::array<void (MatchChat::*)(), 3> actions{
        &MatchChat::acceptAsk, &MatchChat::ignoreAsk, &MatchChat::blockAsk};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* button = new ChatButton(choices[i].first, choices[i].second, m_ask);
        button->setGeometry(QRectF(8 + double(i) * (buttonWidth + 6), 34, buttonWidth, 24).toRect());
        connect(button, &ChatButton::clicked, this, [this, action = actions[i]] { (this->*action)(); });
        m_askButtons.push_back(button);
    }

    // Above the panel, so the count shows over its corner.
    m_badge = plateLabel(m_body, chatFont(9.5, QFont::Bold), u"rgb(255, 59, 48)"_s, 7);
    m_badge->setAlignment(Qt::AlignCenter);
    // Lies on the upper right corner of the toggle, which spans 222 to 250.
    m_badge->setGeometry(chatWidth - 14, 0, 14, 14);
    m_badge->hide();
}

// Compares folded graphemes with each listed word and puts one star for each matched grapheme.
// Words are found inside longer ones: "Ídiots" becomes "*****s", while the untouched parts are
// copied from the original text with their case and accents.
QString MatchChat::maskWords(const QString& text)
{
    // Graphemes, each with its folded letters, so a match is replaced character for character.
    std::vector<std::pair<qsizetype, qsizetype>> spans; // start and length in `text`
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        spans.emplace_back(start, finder.position() - start);
        start = finder.position();
    }
    std::vector<QString> letters;
    letters.reserve(spans.size());
    for (const auto& [at, length] : spans)
        letters.push_back(folded(text.mid(at, length)));
    std::vector<bool> masked(spans.size(), false);

    for (const char16_t* listed : maskedWords) {
        const QString word = QString::fromUtf16(listed);
        for (std::size_t i = 0; i < letters.size();) {
            // Whole graphemes whose letters spell the word from here.
            QString spelled;
            std::size_t end = i;
            // Collects letters until the word's length is reached. A grapheme can add more than
            // one letter, so the result may overshoot and then does not match. One that is already
            // masked ends the collecting, so no two matches share it.
            while (end < letters.size() && spelled.size() < word.size() && !masked[end]) {
                spelled += letters[end];
                ++end;
            }
            if (spelled == word) {
                std::fill(masked.begin() + qsizetype(i), masked.begin() + qsizetype(end), true);
                i = end;
            } else {
                // Without a match the search moves on by one grapheme, after a match past its end.
                // The listed words are not empty, so a match always moves forward.
                ++i;
            }
        }
    }
    QString result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < spans.size(); ++i)
        result += masked[i] ? u"*"_s : text.mid(spans[i].first, spans[i].second);
    return result;
}

QString MatchChat::clean(const QString& text)
{
    // One line: separators of lines and paragraphs become spaces.
    QString flat = text;
    flat.replace(QChar::LineSeparator, u' ').replace(QChar::ParagraphSeparator, u' ');
    // Masking comes last, so it works on the text as it will be shown. Both directions use this
    // method: a received line is treated here whatever the sender's side did with it.
    return maskWords(cleanText(flat, mostCharacters));
}

bool MatchChat::covers(QPointF point) const
{
    // The strip's points are y up from its bottom left; the chat's widgets are y down.
    const QPointF at(point.x(), GameScene::height - point.y());
    return coveredArea().contains(at.toPoint());
}

// The area that belongs to the chat, in the parent's coordinates, built from the parts now shown.
// While refreshHeader() keeps the body hidden it is empty. isHidden() reads a part's own flag, so
// the answer does not depend on whether the window is on screen.
QRegion MatchChat::coveredArea() const
{
    if (m_body->isHidden())
        return {};
    QRegion area(m_toggle->geometry(), QRegion::Ellipse); // the round toggle alone
    if (m_open)
        area += m_panel->geometry();
    if (!m_preview->isHidden())
        area += m_preview->geometry();
    // The parts' geometries are relative to this widget, since m_body sits at its origin, and are
    // moved by the widget's place in its parent.
    return area.translated(geometry().topLeft());
}

QString MatchChat::opponentName() const
{
    return m_link ? m_link->opponent().name : QString();
}

void MatchChat::refreshHeader()
{
    if (!m_link)
        return;
    // In a random match the chat stays away until the peer has a name or the match is over. The
    // `introduced` signal calls this method again, which then brings it in.
    const bool searching = m_link->random() && m_link->peer().name.isEmpty() && !m_link->over();
    m_body->setHidden(searching);
    m_face->setAvatar(m_link->peer().avatar);
    const QString name = opponentName();
    m_title->setText(name);
    m_askLine->setText(playerTexts().wantsChat(name));
}

void MatchChat::receive(const Message& message)
{
    // Tested before the message is looked at, so a hidden player's "chat-ok" has no effect either.
    if (!m_link || m_services.player.isHidden(m_link->peer()))
        return;
    if (messageType(message) == "chat-ok") {
        m_accepted = true;
        return;
    }
    const auto text = message.find("text");
    // The content comes from the other side, so a missing or non-text field is dropped before it
    // is converted.
    if (text == message.end() || !text->is_string())
        return;
    const QString cleaned = clean(QString::fromStdString(text->get<std::string>()));
    // Ignoring is tested before accepting, so it holds even if the user writes afterwards.
    if (cleaned.isEmpty() || m_ignored)
        return;
    // An answer to something the user wrote needs no ask; from here on the chat counts as
    // accepted.
    if (m_accepted || m_wrote) {
        m_accepted = true;
        const QString name = opponentName();
        appendLine(cleaned, name, false, false);
        showPreview(name + u": "_s + cleaned);
        return;
    }
    // Once the store is full, new lines are dropped and the older ones kept.
    if (m_pending.size() >= qsizetype(mostPending))
        return;
    m_pending.push_back(cleaned);
    // The first held line alone brings up the question and opens the panel; later ones join it
    // quietly.
    if (m_pending.size() == 1) {
        m_ask->show();
        if (!m_open)
            setOpen(true);
    }
}

void MatchChat::send()
{
    if (!m_link || m_link->over())
        return;
    const double now = m_services.clock.now();
    // The early returns leave the field as it is, so a line sent too soon is not lost and Enter
    // can be pressed again.
    if (m_lastSent && now - *m_lastSent < sendGap)
        return;
    const QString cleaned = clean(m_field->text());
    if (cleaned.isEmpty())
        return;
    // Answering an open question accepts it. This has to happen before the line goes out:
    // "chat-ok" is sent first, and the held lines enter the log above the user's reply.
    if (!m_ask->isHidden())
        acceptAsk();
    m_lastSent = now;
    m_field->clear();
    m_link->sendChat(Message{{"t", "chat"}, {"text", cleaned.toStdString()}});
    const QString own = m_link->ownName();
    appendLine(cleaned, own.isEmpty() ? playerTexts().you : isolated(own), true, false);
    if (!m_accepted && !m_wrote)
        appendLine(playerTexts().waitingAccept, {}, false, true);
    // Set after the test above, so the waiting notice appears with the first line alone, and just
    // when the chat was not accepted by then.
    m_wrote = true;
}

void MatchChat::acceptAsk()
{
    m_ask->hide();
    m_accepted = true;
    // Tells the other side, whose receive() sets its own m_accepted on this message.
    if (m_link)
        m_link->sendChat(Message{{"t", "chat-ok"}});
    const QString name = opponentName();
    for (const QString& text : std::as_const(m_pending))
        appendLine(text, name, false, false);
    m_pending.clear();
}

// Sends nothing, so the opponent is not told. Held lines are discarded, and receive() drops later
// ones through m_ignored.
void MatchChat::ignoreAsk()
{
    m_ask->hide();
    m_ignored = true;
    m_pending.clear();
    appendLine(playerTexts().chatOff, {}, false, true);
}

// Serves both the ask's third button and the menu, so the ask may already be hidden when it runs.
void MatchChat::blockAsk()
{
    m_ask->hide();
    m_pending.clear();
    if (m_link)
        m_link->block();
}

void MatchChat::mute()
{
    if (!m_link)
        return;
    // With the match's ticket, so the server can check who is hidden.
    m_services.player.hide(m_link->peer(), u"mute"_s, m_link->ticket());
    // Lines still held come from the player just hidden, so they go together with the question
    // about them; receive() stops the later ones by asking isHidden().
    m_ask->hide();
    m_pending.clear();
    appendLine(playerTexts().mutedLine(opponentName()), {}, false, true);
}

std::unique_ptr<QMenu> MatchChat::moreMenu()
{
    // The menu has no parent, so the caller owns it. Muting is disabled once the opponent is
    // hidden or the link is gone.
    auto menu = std::make_unique<QMenu>();
    QAction* muting = menu->addAction(playerTexts().mute, this, &MatchChat::mute);
    muting->setEnabled(m_link && !m_services.player.isHidden(m_link->peer()));
    menu->addAction(playerTexts().block, this, &MatchChat::blockAsk);
    return menu;
}

// For a system line `name` and `own` are not used. Text goes in through the cursor with character
// formats and never as rich text, so markup in a message stays literal.
void MatchChat::appendLine(const QString& text, const QString& name, bool own, bool system)
{
    QTextCursor cursor(m_log->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; adding another would leave a blank first line.
    if (!m_log->document()->isEmpty())
        cursor.insertBlock();
    if (system) {
        QTextCharFormat format;
        format.setFont(chatFont(11.5, QFont::Normal, true));
        format.setForeground(rgba(1, 1, 1, 0.55));
        cursor.insertText(text, format);
    } else {
        QTextCharFormat nameFormat;
        nameFormat.setFont(chatFont(12, QFont::Bold));
        nameFormat.setForeground(own ? rgba(0.55, 0.78, 1) : rgba(1, 0.8, 0.35));
        cursor.insertText(name + u"  "_s, nameFormat);
        QTextCharFormat textFormat;
        textFormat.setFont(chatFont(12));
        textFormat.setForeground(Qt::white);
        cursor.insertText(text, textFormat);
    }
    // Only the latest lines are kept.
    while (m_log->document()->blockCount() > mostLogLines) {
        QTextCursor first(m_log->document()->firstBlock());
        // Selects up to the start of the next block, so the separator goes too and no empty line
        // is left at the top.
        first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        first.removeSelectedText();
    }
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void MatchChat::showPreview(const QString& text)
{
    if (m_open)
        return;
    // The count runs on past the limit that the badge shows, and setOpen() resets it.
    ++m_unread;
    m_badge->setText(QString::number(std::min(m_unread, mostBadge)));
    m_badge->show();
    // Cut at the tail to the widest preview there is room for.
    const QFontMetrics metrics(m_preview->font());
    const QString line = metrics.elidedText(u"  "_s + text + u"  "_s, Qt::ElideRight, mostPreviewWidth - 8);
    m_preview->setText(line);
    const int w = std::min(mostPreviewWidth, int(std::ceil(metrics.horizontalAdvance(line))) + 8);
    m_preview->setGeometry(216 - w, 2, w, 24);
    m_preview->show();
    const QPointer<MatchChat> self(this);
    // A further line puts a new timer in the same member. The guarded pointer covers a call that
    // comes after the chat has gone.
    m_hidePreview = m_services.clock.start(previewTime, Clock::Repeat::once, [self] {
        if (self)
            self->m_preview->hide();
    });
}

// Opening counts as reading: the count, badge and preview go, together with the preview's timer.
// Folding leaves the ask and the held lines untouched, so the question is still there when the
// panel opens again.
void MatchChat::setOpen(bool open)
{
    m_open = open;
    m_panel->setVisible(open);
    if (open) {
        m_unread = 0;
        m_badge->hide();
        m_preview->hide();
        m_hidePreview.reset();
        takeKeyboard();
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    } else {
        giveBackKeyboard();
    }
}

void MatchChat::limitField()
{
    const QString text = m_field->text();
    if (graphemeCount(text) <= mostCharacters)
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype i = 0; i < mostCharacters; ++i)
        finder.toNextBoundary();
    // Cuts at a grapheme boundary, so no accent or surrogate pair is split. setText() emits
    // textChanged and calls this method once more; the count then fits and it returns at once.
    m_field->setText(text.left(finder.position()));
}

// The window handle is null until the native window exists; in that case just the focus inside the
// widget is set.
void MatchChat::takeKeyboard()
{
    // The strip's window takes the keyboard while the chat is open.
    if (QWindow* own = window()->windowHandle())
        m_keyboard.take(*own);
    m_field->setFocus();
}

void MatchChat::giveBackKeyboard()
{
    // The field loses focus before the window hands the keyboard back.
    m_field->clearFocus();
    if (QWindow* own = window()->windowHandle())
        m_keyboard.giveBack(*own);
}

bool MatchChat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        // Escape folds the chat and is swallowed, so it does not travel on to other handlers. A
        // mouse press is passed on, because the field still needs it to place its cursor.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            setOpen(false);
            return true;
        }
        // A click into the field after typing elsewhere takes the keyboard back.
        if (event->type() == QEvent::MouseButtonPress && m_open)
            takeKeyboard();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nivola::play
