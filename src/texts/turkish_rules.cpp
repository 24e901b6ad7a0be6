/*
 * Fills the rule fields of a Strings table with small functions that build Turkish sentences from
 * names, numbers and ready-made text. setTurkishRules assigns one lambda per field, group by
 * group; the lambdas capture nothing, so the table can keep them after the call. The sentences are
 * joined from fixed pieces, except the two that announce a new age, which are picked whole through
 * ageReached. A Turkish noun stays singular after a number, so counted texts need no plural noun,
 * just a sentence of their own where one thing reads differently.
 */
#include "texts/turkish_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// No ending is ever attached to a name: the words around it (için, ile, a noun, a verb) stand
// apart, so no rule needs the name's vowels, and nothing is lower-cased.
void setTurkishRules(Strings& table)
{
    // The explicit QString return type hands back a finished string even in a build where + on
    // strings gives a lazy QStringBuilder. Step 2 of 5 reads "2/5".
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u"/"_s + digits(steps); };
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"Şu an ekranında. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return name + u" diledi"_s; };
    // The ending for "onto" sits on the word ekran, so the screen's name goes in as it is.
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return screen + u" ekranına koymak için birine tıkla"_s; };
    table.home.withWeather = [](const QString& effect) -> QString { return effect + u" ile"_s; };
    // The word saat before the time stands in for an ending on the time itself, which would have
    // to change with the number spoken last.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        return u"Açık. Sıradaki: "_s + next + u", saat "_s + time;
    };

    // The 5 MB is part of the sentence, not an argument, so a changed limit has to be written here
    // by hand.
    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" 5 MB'tan büyük."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"Sürüm "_s + version; };

    table.menu.everyMinutes = [](int minutes) -> QString { return digits(minutes) + u" dakikada bir"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"Diğer hava: "_s + weather + u"  ✓"_s; };

    table.friends.invitesLeft
        = [](int count) -> QString { return u"Bugün "_s + digits(count) + u" davet hakkın kaldı"_s; };
    table.friends.wantsToBeFriends = [](const QString& name) -> QString { return name + u" arkadaş olmak istiyor"_s; };
    table.friends.waitingTrains = [](int count) -> QString {
        // One train gets a sentence without a number and with a singular verb (gelir). Other
        // counts, 0 included, take the plural gelirler: 3 gives "Sana doğru 3 tren yolda."
        if (count == 1)
            return u"Sana doğru bir tren yolda. Kar yağarken gelir."_s;
        return u"Sana doğru "_s + digits(count) + u" tren yolda. Kar yağarken gelirler."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return name + u" için tren gönder"_s; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u", Nivola'da arkadaş olmak istiyor. Evet der misin?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return u"Gönderen: "_s + name; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"Bir kardan adama ya da ağaca tıkla, "_s + name + u" için götüreyim."_s;
    };
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"Herkes trene! Bilgisayarı açıksa "_s + name
            + u" 15 dakika içinde, değilse açar açmaz alır. Tren, orada bir dahaki kar yağışında gelir."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"Herkes trene! "_s + name + u" için yola çıktı."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        return address + u" adresine 6 haneli bir kod gönderdik. Buraya yaz."_s;
    };

    table.decor.count = [](int up, int limit) -> QString { return digits(up) + u"/"_s + digits(limit) + u" asılı"_s; };
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u" dk"_s; };
    table.folders.done = [](int count) -> QString {
        // A single folder is spoken of as "your folder", without a number; 4 gives "4 klasör".
        if (count == 1)
            return u"Klasörün Noel'e hazır 🎄"_s;
        return digits(count) + u" klasör Noel'e hazır 🎄"_s;
    };
    table.review.stars = [](int count) -> QString { return digits(count) + u" yıldız"_s; };

    // The age picks the sentence, so the order of the list matters: ice, toys, fireworks, magic.
    // Each sentence is written out whole because the ending sits on the age's own name.
    table.game.youReached = [](int age) -> QString {
        return ageReached(age,
            {u"Buz Çağı'na ulaştın!", u"Oyuncak Çağı'na ulaştın!", u"Havai Fişek Çağı'na ulaştın!",
                u"Büyü Çağı'na ulaştın!"});
    };
    // Same order of ages as in youReached, but the second and third bear the king's own names,
    // broken toys and dud fireworks with smoke, so the two lists can't be shared.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"Huysuz Kral Buz Çağı'na ulaştı!", u"Huysuz Kral Kırık Oyuncak Çağı'na ulaştı!",
                u"Huysuz Kral Patlamayan Fişek ve Duman Çağı'na ulaştı!", u"Huysuz Kral Büyü Çağı'na ulaştı!"});
    };
    table.game.waiting = [](const QString& name) -> QString { return name + u" bekleniyor…"_s; };
    table.game.noAnswer = [](const QString& name) -> QString { return name + u" cevap vermedi"_s; };
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" şu an oynayamıyor"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" şu an çevrimiçi değil"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u" seni Glacivar oynamaya çağırıyor"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" oyundan çıktı"_s; };
    table.game.friendWon = [](const QString& name) -> QString { return u"Bu sefer "_s + name + u" kazandı"_s; };
    // The separate word karşısında ("against") carries the case, so the beaten player's name needs
    // no object ending.
    table.game.beat = [](const QString& name) -> QString { return name + u" karşısında kazandın. Mutlu Noeller!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"Oyuncu bulundu: "_s + name; };
}

} // namespace nivola::texts
