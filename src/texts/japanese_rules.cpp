/*
 * Fills the rule members of a Strings table with Japanese sentences built around names, numbers
 * and other texts. The setter assigns one captureless lambda per rule, so the rules keep no state
 * and outlive the call. Japanese nouns have no plural, so the numbers mostly go straight in front
 * of a counter word without a branch. Arguments often land in another order than they arrive in.
 */
#include "texts/japanese_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// A friend's name always takes さん; a player's name in the game stands bare. Words, names and
// numbers run together with no spaces between them.
void setJapaneseRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" / "_s + digits(steps); };
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"もう画面に出ています。"_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return name + u"さんの願いから"_s; };
    // The screen's name sits inside the sentence, with the particle right behind it, so it is
    // passed without punctuation of its own.
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"クリックすると、"_s + screen + u"に設定されます"_s; };
    // Japanese script has no letter case, so the effect's name goes in unchanged.
    table.home.withWeather = [](const QString& effect) -> QString { return effect + u"と一緒に"_s; };
    // The clock time comes first.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        // The arguments swap places here: "雪" and "18:00" give "オン。次は18:00に「雪」". The brackets set
        // the name off, as no spaces do.
        return u"オン。次は"_s + time + u"に「"_s + next + u"」"_s;
    };

    // The brackets mark where the file name ends, since the particle follows it directly.
    table.settings.screenshotTooBig
        = [](const QString& file) -> QString { return u"「"_s + file + u"」は5MBを超えています。"_s; };
    // The space belongs to the text here and keeps the version number apart from the word.
    table.settings.version = [](const QString& version) -> QString { return u"バージョン "_s + version; };

    table.menu.everyMinutes = [](int minutes) -> QString { return digits(minutes) + u"分ごと"_s; };
    // The full-width colon brings its own spacing, so no space follows it; the two spaces before
    // the tick are part of the label.
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"ほかの天気："_s + weather + u"  ✓"_s; };

    // One wording serves every count, 1 and 0 included: 1 gives "今日はあと1回招待できます".
    table.friends.invitesLeft
        = [](int count) -> QString { return u"今日はあと"_s + digits(count) + u"回招待できます"_s; };
    table.friends.wantsToBeFriends
        = [](const QString& name) -> QString { return name + u"さんが友だちになりたがっています"_s; };
    // 本 is the counter for long things such as trains, and it stays the same in writing for any
    // number.
    table.friends.waitingTrains = [](int count) -> QString {
        return u"あなた宛ての列車が"_s + digits(count) + u"本向かっています。雪が降っているあいだに届きます。"_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return name + u"さんに列車を送る"_s; };
    table.friends.requestLine = [](const QString& name) -> QString {
        return name + u"さんがNivolaで友だちになりたがっています。OKしますか？"_s;
    };
    table.friends.fromName = [](const QString& name) -> QString { return name + u"さんより"_s; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"雪だるまかツリーをクリックしたら、"_s + name + u"さんに届けるよ。"_s;
    };
    // The name is the owner of the computer in the second sentence, so さんの has to follow it
    // directly.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"出発進行！"_s + name
            + u"さんのパソコンが起動していれば15分以内に、そうでなければ次に開いたときに届くよ。列車は向こうで次に雪が"
              u"降ったときに到着するよ。"_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"出発進行！"_s + name + u"さんのところへ向かうよ。"_s; };
    // An address is no person's name, so it takes the particle に without さん.
    table.friends.ownSent = [](const QString& address) -> QString {
        return address + u"に6桁のコードを送りました。ここに入力してください。"_s;
    };

    // The counter closes the pair once, after the limit: 3 and 10 give "3/10個".
    table.decor.count = [](int up, int limit) -> QString { return digits(up) + u"/"_s + digits(limit) + u"個"_s; };
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u"分"_s; };
    // For one folder the number is left out; 0 and larger counts show it before 個の.
    table.folders.done = [](int count) -> QString {
        if (count == 1)
            return u"フォルダがクリスマス仕様になりました 🎄"_s;
        return digits(count) + u"個のフォルダがクリスマス仕様になりました 🎄"_s;
    };
    // The digits stand between the noun and its counter: 5 gives "星5つ".
    table.review.stars = [](int count) -> QString { return u"星"_s + digits(count) + u"つ"_s; };

    // The texts run ice, toys, fireworks, magic; ageReached gets them together with the age, so
    // their order carries the meaning.
    table.game.youReached = [](int age) -> QString {
        return ageReached(age,
            {u"氷の時代に進化した！", u"おもちゃの時代に進化した！", u"花火の時代に進化した！",
                u"魔法の時代に進化した！"});
    };
    // The same four ages in the same order as youReached, with the subject written into each
    // sentence.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"ふきげん大王が氷の時代に進化した！", u"ふきげん大王がこわれたおもちゃの時代に進化した！",
                u"ふきげん大王が不発花火とけむりの時代に進化した！", u"ふきげん大王が魔法の時代に進化した！"});
    };
    table.game.waiting = [](const QString& name) -> QString { return name + u"を待っています…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u"から返事がありませんでした"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u"は今は遊べません"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u"は今オンラインではありません"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u"からGlacivarのお誘いです"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u"がゲームから抜けました"_s; };
    // The name stands mid-sentence and bare, so の links it to the win.
    table.game.friendWon = [](const QString& name) -> QString { return u"今回は"_s + name + u"の勝ち"_s; };
    table.game.beat = [](const QString& name) -> QString { return name + u"に勝った！メリークリスマス！"_s; };
    table.game.found = [](const QString& name) -> QString { return u"対戦相手が見つかりました："_s + name; };
}

} // namespace nivola::texts
