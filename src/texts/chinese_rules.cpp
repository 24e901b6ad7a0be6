/*
 * Fills a text table with functions that build Chinese sentences around values known only later,
 * such as a name, a file, a count or an age. Calling setChineseRules only stores them; each one
 * joins its pieces into a QString when it is called itself. They capture nothing, so none depends
 * on the table staying alive. Chinese nouns keep one form for all numbers, so a count usually fits
 * a single sentence; only waitingTrains and folders.done word the case of 1 separately.
 */
#include "texts/chinese_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// A space stands between a name or number and a Chinese character beside it, none next to
// full-width punctuation; the screen's and the effect's names run straight into the sentence.
void setChineseRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u"/"_s + digits(steps); };
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"它现在就在你的屏幕上。"_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return u"来自 "_s + name + u" 的心愿"_s; };
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"点一下，换到"_s + screen + u"上"_s; };
    table.home.withWeather = [](const QString& effect) -> QString { return u"配上"_s + effect; };
    // The clock time comes first.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        // The parameters stay in the order next, time, and only the sentence swaps them. The
        // single space keeps the clock time apart from the name after it.
        return u"已开启。下一张："_s + time + u" "_s + next;
    };

    // Full-width quotes set the file's name off, so no spaces are needed around it. The limit is
    // written into the sentence.
    table.settings.screenshotTooBig
        = [](const QString& file) -> QString { return u"“"_s + file + u"”超过了 5 MB。"_s; };
    table.settings.version = [](const QString& version) -> QString { return u"版本 "_s + version; };

    table.menu.everyMinutes = [](int minutes) -> QString { return u"每 "_s + digits(minutes) + u" 分钟"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"其他天气："_s + weather + u"  ✓"_s; };

    // One sentence serves every count: 1 gives "今天还能邀请 1 次" and 0 gives "今天还能邀请 0 次".
    table.friends.invitesLeft = [](int count) -> QString { return u"今天还能邀请 "_s + digits(count) + u" 次"_s; };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" 想加你为好友"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // A single train is worded with 一列 instead of a digit; 3 gives "有 3 列小火车正开往你这里，下雪时就到。"
        if (count == 1)
            return u"有一列小火车正开往你这里，下雪时就到。"_s;
        return u"有 "_s + digits(count) + u" 列小火车正开往你这里，下雪时就到。"_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return u"给 "_s + name + u" 送小火车"_s; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u" 想在 Nivola 上加你为好友。同意吗？"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"来自 "_s + name; };
    table.friends.askCargo
        = [](const QString& name) -> QString { return u"点一下雪人或树，我就把它送到 "_s + name + u" 那里。"_s; };
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"上车啦！如果 "_s + name
            + u" 的电脑开着，15 分钟内就能收到，不然就等对方打开电脑时送到。小火车会在对方那里下次下雪时到站。"_s;
    };
    // The same opening as allAboard, without the details about when it arrives.
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"上车啦！正开往 "_s + name + u" 那里。"_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return u"我们已经把 6 位验证码发到 "_s + address + u"。在这里输入。"_s;
    };

    // With 3 up and a limit of 10 this reads "已挂 3/10".
    table.decor.count = [](int up, int limit) -> QString { return u"已挂 "_s + digits(up) + u"/"_s + digits(limit); };
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" 分钟"_s; };
    table.folders.done = [](int count) -> QString {
        // One folder is called "your folder" with no number; from 2 on the number opens the
        // sentence with its measure word 个.
        if (count == 1)
            return u"你的文件夹已准备好过圣诞 🎄"_s;
        return digits(count) + u" 个文件夹已准备好过圣诞 🎄"_s;
    };
    table.review.stars = [](int count) -> QString { return digits(count) + u" 星"_s; };

    table.game.youReached = [](int age) -> QString {
        // The four sentences stand in the order of the ages: ice, toys, fireworks, magic. Swapping
        // two would announce the wrong age.
        return ageReached(
            age, {u"你进入了寒冰时代！", u"你进入了玩具时代！", u"你进入了烟花时代！", u"你进入了魔法时代！"});
    };
    table.game.krampusReached = [](int age) -> QString {
        // The same order as in youReached, but the second and third ages are named differently
        // here, so the two lists can't be built from shared age names.
        return ageReached(age,
            {u"扫兴大王进入了寒冰时代！", u"扫兴大王进入了破玩具时代！", u"扫兴大王进入了哑炮与浓烟时代！",
                u"扫兴大王进入了魔法时代！"});
    };
    table.game.waiting = [](const QString& name) -> QString { return u"正在等待 "_s + name + u"…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" 没有回应"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" 现在不能玩"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" 现在不在线"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" 邀请你玩 Glacivar"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" 离开了游戏"_s; };
    table.game.friendWon = [](const QString& name) -> QString { return u"这次 "_s + name + u" 赢了"_s; };
    table.game.beat = [](const QString& name) -> QString { return u"你赢了 "_s + name + u"。圣诞快乐！"_s; };
    // The full-width colon brings its own gap, so the name follows it directly.
    table.game.found = [](const QString& name) -> QString { return u"找到玩家："_s + name; };
}

} // namespace nivola::texts
