/*
 * Passes messages through a real GameLink and reads the outcome from the chat's widgets and from
 * what the link sent. Text given to the link's receive() reaches the chat, and text entered with
 * type() comes out in link.sent. The kind of match picks the path: a stranger's texts wait for
 * consent, a friend's go straight to the log. The pause between sends and the preview's timeout
 * follow the world's clock, which a test advances by hand.
 */
#include "play/match_chat.h"

#include "core/language_choice.h"

#include "game_link_world.h"
#include "play/chat_button.h"
#include "play/layer.h"
#include "play/play_fixtures.h"
#include "play/player.h"
#include "texts/language.h"
#include "texts/player_strings.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// Both directions use this one shape, so it serves to feed receive() and to compare with what was
// sent.
Message chat(const QString& text)
{
    return Message{{"t", "chat"}, {"text", text.toStdString()}};
}

const PlayerStrings& english()
{
    return playerStrings(Language::en);
}

// A chat on a real link and scene, its player's account on the world's settings.
struct ChatWorld {
    explicit ChatWorld(Kind kind = Kind::stranger)
        : player(link.world.defaults, link.world.clock)
    {
        // link() makes the scene as well as the link, and the chat below is handed that link, so
        // this comes first.
        made = link.link(Role::host, kind);
        chat = std::make_unique<MatchChat>(
            MatchChat::Services{link.world.clock, player, [](int) { return QImage(); }, nullptr}, *made);
    }
    std::vector<std::string> sentTypes() const { return link.sentTypes(); }
    // The log's lines after the greeting.
    QStringList lines() const
    {
        // A log with nothing but the greeting splits into one entry and leaves an empty list. Once
        // the log has been trimmed the greeting is gone, and the entry removed here is a message.
        QStringList all = chat->log()->toPlainText().split(u'\n');
        all.removeFirst();
        return all;
    }
    // Goes through the field and send(), so the field's length limit and the pause between sends
    // apply. A refused send leaves the text in the field.
    void type(const QString& text)
    {
        chat->field()->setText(text);
        chat->send();
    }

    // Destruction runs from the bottom up, so the chat goes while the player and the link it was
    // given still exist.
    LinkWorld link;
    Player player;
    // Owned by link, so it is valid as long as link makes no other.
    GameLink* made = nullptr;
    std::unique_ptr<MatchChat> chat;
};

// A point of the chat (y down from its top left) as the strip gives it (y up from its bottom).
QPointF onStrip(const MatchChat& chat, QPointF local)
{
    return {chat.x() + local.x(), GameScene::height - (chat.y() + local.y())};
}

// Expected lines must pass the name through isolated(), as the chat does.
QString robin()
{
    return isolated(u"Robin"_s);
}

TEST(MatchChat, AStrangersMessagesWaitForTheAskCardAndComeInOrder)
{
    ChatWorld w;
    EXPECT_FALSE(w.chat->accepted());
    EXPECT_EQ(w.chat->log()->toPlainText(), english().chatHello);
    for (const QString& text : {u"one"_s, u"two"_s, u"three"_s})
        w.made->receive(chat(text));
    // The panel opens without a click, yet the texts stay out of the log and are not counted as
    // unread.
    EXPECT_TRUE(w.chat->open());
    EXPECT_FALSE(w.chat->ask()->isHidden());
    EXPECT_EQ(w.chat->askLine()->text(), english().wantsChat(robin()));
    EXPECT_TRUE(w.lines().isEmpty()) << "held back until accepted";
    EXPECT_EQ(w.chat->unread(), 0);

    // The card's buttons are, in order, accept, ignore and block. Accepting tells the opponent
    // with "chat-ok" and moves the held texts to the log.
    w.chat->askButtons()[0]->click();
    EXPECT_TRUE(w.chat->ask()->isHidden());
    EXPECT_EQ(w.sentTypes(), std::vector<std::string>{"chat-ok"});
    const QString name = robin() + u"  "_s;
    EXPECT_EQ(w.lines(), (QStringList{name + u"one"_s, name + u"two"_s, name + u"three"_s}));
    w.made->receive(chat(u"four"_s));
    EXPECT_EQ(w.lines().size(), 4);
}

TEST(MatchChat, HoldsBackAtMostFiftyTextsAndKeepsTheLastTwoHundredLines)
{
    ChatWorld w;
    for (int i = 0; i < 60; ++i)
        w.made->receive(chat(QString::number(i)));
    // Of the texts 0 to 59 the first fifty are held and the later ones dropped, so the last line
    // after accepting is 49.
    EXPECT_EQ(w.chat->pending(), MatchChat::mostPending);
    w.chat->acceptAsk();
    EXPECT_EQ(w.lines().last(), robin() + u"  49"_s);
    for (int i = 0; i < 300; ++i)
        w.made->receive(chat(u"line %1"_s.arg(i)));
    EXPECT_EQ(w.chat->log()->document()->blockCount(), MatchChat::mostLogLines);
    EXPECT_EQ(w.chat->log()->document()->firstBlock().text(), robin() + u"  line 100"_s);
    EXPECT_EQ(w.chat->log()->document()->lastBlock().text(), robin() + u"  line 299"_s);
}

TEST(MatchChat, WritingFirstToAStrangerSendsAndTakesTheirAnswersDirectly)
{
    ChatWorld w;
    w.type(u"hello"_s);
    ASSERT_EQ(w.link.sent.size(), 1U);
    EXPECT_EQ(w.link.sent[0], chat(u"hello"_s));
    EXPECT_TRUE(w.chat->field()->text().isEmpty());
    // The own line carries the profile's name, and the notice about waiting for the stranger
    // follows it.
    EXPECT_EQ(w.lines(), (QStringList{isolated(u"Mia"_s) + u"  hello"_s, english().waitingAccept}));

    // Without this second the next send would be refused.
    w.link.world.clock.advance(1);
    w.type(u"again"_s);
    EXPECT_EQ(w.lines().size(), 3) << "the waiting line is added once";
    w.made->receive(chat(u"hi"_s));
    // Writing first counts as consent, so the stranger's reply needs no card.
    EXPECT_TRUE(w.chat->ask()->isHidden());
    EXPECT_EQ(w.lines().last(), robin() + u"  hi"_s);
}

TEST(MatchChat, ASecondSendWithinOneSecondDoesNothing)
{
    ChatWorld w(Kind::friendMatch);
    // Reset after the chat is built, which works because the name is looked up later.
    w.link.profile.reset();
    w.type(u"first"_s);
    w.link.world.clock.advance(0.99);
    w.type(u"second"_s);
    EXPECT_EQ(w.link.sent.size(), 1U);
    EXPECT_EQ(w.chat->field()->text(), u"second"_s);
    // 0.99 + 0.01 makes a full second, and that is enough. The refused text is still in the field,
    // so send() alone repeats the attempt.
    w.link.world.clock.advance(0.01);
    w.chat->send();
    EXPECT_EQ(w.link.sent.size(), 2U);
    EXPECT_EQ(w.lines().last(), english().you + u"  second"_s) << "no profile: \"You\"";
}

TEST(MatchChat, CleansAndMasksWhatComesAndGoes)
{
    const QString long200(200, u'a');
    // Blanks and invisible characters alone leave nothing, and 200 letters are cut to 120. Masking
    // ignores case and accents, puts one star for each letter and keeps the punctuation: "Idiót,"
    // becomes "*****,". Tags stay as plain characters.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {u"   \t "_s, {}},
        {u"\u0007\u200b\u202e"_s, {}},
        {long200, QString(120, u'a')},
        {u"what the FUCK is that"_s, u"what the **** is that"_s},
        {u"you Idiót, idiot!"_s, u"you *****, *****!"_s},
        {u"abc\u202edef"_s, u"abcdef"_s},
        {u"<b>bold</b>"_s, u"<b>bold</b>"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchChat::clean(c.text), c.shown) << c.text.toStdString();

    ChatWorld w(Kind::friendMatch);
    // A text that cleans to nothing must leave no trace: no line, no unread count, no badge.
    w.made->receive(chat(u"   "_s));
    w.made->receive(chat(u"\u0001\u0002"_s));
    EXPECT_TRUE(w.lines().isEmpty());
    EXPECT_EQ(w.chat->unread(), 0);
    EXPECT_TRUE(w.chat->badge()->isHidden());
}

TEST(MatchChat, TheBadgeCountsUpToNineAndThePreviewHidesAfterFiveSeconds)
{
    ChatWorld w(Kind::friendMatch);
    for (int i = 1; i <= 10; ++i)
        w.made->receive(chat(u"n%1"_s.arg(i)));
    EXPECT_EQ(w.chat->unread(), 10);
    // Only the badge stops at nine; the count behind it goes on to ten.
    EXPECT_EQ(w.chat->badge()->text(), u"9"_s);
    EXPECT_FALSE(w.chat->preview()->isHidden());
    EXPECT_EQ(w.chat->preview()->text(), u"  "_s + robin() + u": n10  "_s);
    EXPECT_TRUE(w.chat->covers(onStrip(*w.chat, w.chat->preview()->geometry().center())));

    // 120 is the longest text that cleaning lets through, so the preview has to be shortened to
    // keep its width.
    w.made->receive(chat(QString(120, u'w')));
    EXPECT_LE(w.chat->preview()->width(), MatchChat::mostPreviewWidth);
    EXPECT_TRUE(w.chat->preview()->text().endsWith(QChar(0x2026))) << "a long preview is cut at its tail";
    w.link.world.clock.advance(4.9);
    EXPECT_FALSE(w.chat->preview()->isHidden());
    // 4.9 + 0.2 = 5.1 seconds, just past the limit.
    w.link.world.clock.advance(0.2);
    EXPECT_TRUE(w.chat->preview()->isHidden());

    w.chat->toggle()->click();
    EXPECT_TRUE(w.chat->open());
    EXPECT_EQ(w.chat->unread(), 0);
    EXPECT_TRUE(w.chat->badge()->isHidden());
    w.made->receive(chat(u"open"_s));
    EXPECT_EQ(w.chat->unread(), 0) << "an open chat counts nothing";
}

TEST(MatchChat, ChatOkAcceptsWithoutALine)
{
    ChatWorld w;
    w.made->receive(Message{{"t", "chat-ok"}});
    // The opponent's consent counts for both sides, so their next text comes in without the card.
    EXPECT_TRUE(w.chat->accepted());
    EXPECT_TRUE(w.lines().isEmpty());
    w.made->receive(chat(u"hey"_s));
    EXPECT_TRUE(w.chat->ask()->isHidden());
    EXPECT_EQ(w.lines(), QStringList{robin() + u"  hey"_s});
}

TEST(MatchChat, IgnoringDropsEverythingAfter)
{
    ChatWorld w;
    w.made->receive(chat(u"psst"_s));
    w.chat->askButtons()[1]->click();
    EXPECT_TRUE(w.chat->ignored());
    // The held "psst" never reaches the log; the notice that the chat is off is its one line.
    EXPECT_EQ(w.lines(), QStringList{english().chatOff});
    w.made->receive(chat(u"hello?"_s));
    EXPECT_EQ(w.lines().size(), 1);
    // Nothing goes out, so the opponent is not told of being ignored.
    EXPECT_TRUE(w.link.sent.empty());
}

TEST(MatchChat, MutingHidesTheOpponentAndDropsTheirMessages)
{
    ChatWorld w(Kind::friendMatch);
    // Each call builds a new menu that the caller owns. An earlier one does not show the change,
    // so the disabled entry is looked up in a fresh menu below.
    std::unique_ptr<QMenu> menu = w.chat->moreMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    // No "hi" has come from the opponent, so there is no player number and the mute is kept under
    // the name.
    ASSERT_EQ(w.player.standIns().size(), 1U);
    EXPECT_EQ(w.player.standIns()[0].username, u"Robin"_s);
    EXPECT_EQ(w.player.standIns()[0].kind, u"mute"_s);
    EXPECT_EQ(w.lines(), QStringList{english().mutedLine(robin())});
    EXPECT_FALSE(w.chat->moreMenu()->actions()[0]->isEnabled());
    w.made->receive(chat(u"can you hear me"_s));
    EXPECT_EQ(w.lines().size(), 1);
}

TEST(MatchChat, MutingARealPlayerTellsTheServerWithTheMatchTicket)
{
    test::PlayerFixture server;
    server.answer("/api/play/profile", {{200, test::profileJson()}});
    server.answer("/api/play/block", {{200, "{}"}});
    Player& player = server.player();
    player.start(server.m_api, {});
    ASSERT_TRUE(test::waitUntil([&] { return player.profile().has_value(); }));

    LinkWorld link;
    GameLink* made = link.link(Role::host);
    // This greeting brings the avatar and the player number 9. The number goes into the block
    // request, in contrast to the mute by name above.
    made->receive(Message{{"t", "hi"}, {"name", "Robin"}, {"av", 3}, {"p", 9}});
    MatchChat chat({link.world.clock, player, [](int) { return QImage(); }, nullptr}, *made);
    chat.mute();
    // Checked before any wait, so the player is hidden without waiting for the server's answer.
    EXPECT_TRUE(player.isHidden({u"Robin"_s, 3, 9}));
    ASSERT_TRUE(test::waitUntil([&] { return server.requestsTo("/api/play/block").size() == 1; }));
    // The ticket lets the server check that the muted player is this match's opponent.
    EXPECT_TRUE(server.requestsTo("/api/play/block")[0].body.startsWith(R"({"player":9,"kind":"mute","ticket":"T1",)"))
        << server.requestsTo("/api/play/block")[0].body.toStdString();
    // The wait above ends when the request is seen, so its answer may still be under way. It is
    // let in before the test's objects are destroyed.
    test::PlayerFixture::letAnswersLand();
}

TEST(MatchChat, BlockingEndsTheMatchThroughTheLink)
{
    ChatWorld w;
    w.made->receive(chat(u"rude"_s));
    w.chat->askButtons()[2]->click();
    EXPECT_TRUE(w.chat->ask()->isHidden());
    EXPECT_EQ(w.chat->pending(), 0U);
    EXPECT_TRUE(w.made->blocked());
    EXPECT_TRUE(w.made->over());
    // The recorder joins name, kind and ticket with blanks; T1 is the ticket that wire() sets.
    EXPECT_EQ(w.link.hidden, std::vector<QString>{u"Robin block T1"_s});
    EXPECT_EQ(w.sentTypes(), std::vector<std::string>{"bye"});
    EXPECT_TRUE(w.link.scene->cards().finish()) << "the blocked card";
    w.type(u"too late"_s);
    // The one message is the "bye" from blocking.
    EXPECT_EQ(w.link.sent.size(), 1U) << "nothing is sent once the match is over";
}

TEST(MatchChat, EscapeClosesThePanel)
{
    ChatWorld w(Kind::friendMatch);
    w.chat->setOpen(true);
    // This point lies on the panel and belongs to the chat only while it is open. The toggle's
    // point near the right edge belongs to it in both states.
    EXPECT_TRUE(w.chat->covers(onStrip(*w.chat, {100, 100})));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the field, so the test does not depend on which window has the keyboard.
    QCoreApplication::sendEvent(w.chat->field(), &escape);
    EXPECT_FALSE(w.chat->open());
    EXPECT_TRUE(w.chat->panel()->isHidden());
    EXPECT_FALSE(w.chat->covers(onStrip(*w.chat, {100, 100})));
    EXPECT_TRUE(w.chat->covers(onStrip(*w.chat, {235, 14}))) << "the toggle";
}

TEST(MatchChat, TheFieldKeepsAtMostOneHundredTwentyCharacters)
{
    ChatWorld w(Kind::friendMatch);
    w.chat->field()->setText(QString(130, u'x'));
    EXPECT_EQ(w.chat->field()->text().size(), 120);
}

TEST(MatchChat, HiddenWhileAStrangerIsLookedFor)
{
    LinkWorld world;
    // A link made without a role or a name is still searching. Until meet() names an opponent the
    // chat claims no point of the strip.
    auto searching = std::make_unique<GameLink>(world.services());
    GameLink* link = world.wire(std::move(searching));
    Player player(world.world.defaults, world.world.clock);
    MatchChat chat({world.world.clock, player, [](int) { return QImage(); }, nullptr}, *link);
    EXPECT_FALSE(chat.covers(onStrip(chat, {235, 14})));
    EXPECT_TRUE(chat.coveredArea().isEmpty());
    link->meet(u"Kim"_s, Role::host, false, u"T"_s, 2, 31);
    EXPECT_TRUE(chat.covers(onStrip(chat, {235, 14})));
    EXPECT_EQ(chat.title()->text(), isolated(u"Kim"_s));
}

TEST(MatchChat, ItsSymbolsAreDrawnOnTheirButtons)
{
    ChatWorld w(Kind::friendMatch);
    w.chat->setOpen(true);
    for (ChatButton* button : {w.chat->toggle(), w.chat->more(), w.chat->shrink()}) {
        QImage picture(button->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and whatever the button leaves transparent would
        // show them.
        picture.fill(Qt::black);
        button->render(&picture);
        // The symbol in the middle is dark on the toggle's white plate and white on a small button.
        const QColor middle = picture.pixelColor(picture.rect().center());
        const QColor symbol = button->small() ? QColor(Qt::white) : QColor::fromRgbF(0.1F, 0.12F, 0.2F);
        // Lightness runs from 0 to 255, so 60 leaves room for smoothed edges but still tells dark
        // from white.
        EXPECT_LT(std::abs(middle.lightness() - symbol.lightness()), 60)
            << button->symbol().toStdString() << " " << middle.name().toStdString();
    }
}

// The chat's texts take the program's one rule for sizes, a point of the layout a pixel of the
// text: the field's text fits its line and the log shows four lines at least, in every language.
TEST(MatchChat, ItsTextsAreSizedAsTheStripsAndFitTheirPlaces)
{
    for (const Language language : {Language::en, Language::de, Language::ja}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        // Set before the chat is built, so that its texts are made in this language.
        setCurrentLanguage(language);
        ChatWorld w(Kind::friendMatch);
        MatchChat& chat = *w.chat;
        chat.show();
        chat.setOpen(true);
        // Pending layout events have to run before heights are measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(chat.field()->font().pixelSize(), 13);
        EXPECT_LE(QFontMetrics(chat.field()->font()).height(), chat.field()->height()) << "the field's text is cut";
        // Read from the text itself, because a format set on the text can differ from the widget's
        // font.
        const QFont greeting = chat.log()->document()->firstBlock().begin().fragment().charFormat().font();
        EXPECT_EQ(greeting.pixelSize(), 12);
        EXPECT_EQ(chat.title()->font().pixelSize(), 13);
        const double line = QFontMetricsF(greeting).lineSpacing();
        // The margin is taken off twice, for top and bottom. The division below drops a partly
        // visible line.
        const double room = chat.log()->viewport()->height() - 2 * chat.log()->document()->documentMargin();
        EXPECT_GE(int(room / line), 4) << "the log holds fewer than four lines";
    }
    // The language is shared by the whole process, so later tests would otherwise run in Japanese.
    setCurrentLanguage(Language::en);
}

} // namespace
} // namespace nivola::play
