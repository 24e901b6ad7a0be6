/*
 * Pins the exact sentences that the rules of the Turkish table return. The rules are callable
 * fields of the table, so the tests put them in rows beside an input and the expected text, then
 * call them in a loop. Numbers, pairs of values and names each have their own test. Expected
 * sentences are written out in full, so a change of wording in a rule has to be made here as well.
 */
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts_test_support.h"

#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

const Strings& tr()
{
    return strings(Language::tr);
}

// Only one train and one folder have a sentence of their own; a noun after a number stays singular.
TEST(TurkishRules, NumbersPickTheirSentence)
{
    // Only exactly 1 gets the special sentence: 21 folders and 111 trains take the general one,
    // whatever their last digit. The verb still changes with the trains, "gelir" for one and
    // "gelirler" for the rest, 0 and -1 included. The age rules count from 1, so 1 is "Buz" and 4
    // is "Büyü", and 0 gives no sentence. QString's comparison treats null and empty as equal, so
    // either would pass for 0.
    const struct {
        Strings::NumberRule rule;
        int number;
        QString expected;
    } cases[] = {
        {tr().friends.waitingTrains, 1, u"Sana doğru bir tren yolda. Kar yağarken gelir."_s},
        {tr().friends.waitingTrains, 0, u"Sana doğru 0 tren yolda. Kar yağarken gelirler."_s},
        {tr().friends.waitingTrains, 2, u"Sana doğru 2 tren yolda. Kar yağarken gelirler."_s},
        {tr().friends.waitingTrains, 12, u"Sana doğru 12 tren yolda. Kar yağarken gelirler."_s},
        {tr().friends.waitingTrains, 111, u"Sana doğru 111 tren yolda. Kar yağarken gelirler."_s},
        {tr().friends.waitingTrains, -1, u"Sana doğru -1 tren yolda. Kar yağarken gelirler."_s},
        {tr().folders.done, 1, u"Klasörün Noel'e hazır 🎄"_s},
        {tr().folders.done, 0, u"0 klasör Noel'e hazır 🎄"_s},
        {tr().folders.done, 21, u"21 klasör Noel'e hazır 🎄"_s},
        {tr().review.stars, 1, u"1 yıldız"_s},
        {tr().menu.everyMinutes, 1, u"1 dakikada bir"_s},
        {tr().saver.minutes, 1000, u"1000 dk"_s},
        {tr().friends.invitesLeft, 1, u"Bugün 1 davet hakkın kaldı"_s},
        {tr().game.youReached, 0, QString()},
        {tr().game.youReached, 1, u"Buz Çağı'na ulaştın!"_s},
        {tr().game.youReached, 4, u"Büyü Çağı'na ulaştın!"_s},
        {tr().game.krampusReached, 0, QString()},
        {tr().game.krampusReached, 2, u"Huysuz Kral Kırık Oyuncak Çağı'na ulaştı!"_s},
        {tr().game.krampusReached, 3, u"Huysuz Kral Patlamayan Fişek ve Duman Çağı'na ulaştı!"_s},
    };
    // The message adds only the number; the expected sentence that gtest prints tells which rule
    // failed.
    for (const auto& [rule, number, expected] : cases)
        EXPECT_EQ(rule(number), expected) << number;
}

TEST(TurkishRules, PairsOfValues)
{
    // The first argument is the current value and the second the total, and a count of 0 has no
    // wording of its own.
    EXPECT_EQ(tr().onboarding.step(1, 6), u"1/6"_s);
    EXPECT_EQ(tr().decor.count(0, 30), u"0/30 asılı"_s);
    // The word "saat" stands before the time, so neither the name nor the hour needs an ending.
    EXPECT_EQ(tr().home.dayOn(u"Alacakaranlık"_s, u"17:30"_s), u"Açık. Sıradaki: Alacakaranlık, saat 17:30"_s);
}

// No ending is attached to a name, and nothing is lower-cased: dotted and dotless i come back as
// they went in.
TEST(TurkishRules, NamesGoInUnchanged)
{
    // Each row holds what stands before and after the name, and the rule must return exactly
    // before + name + after. For game.left and the name "%1" that is "%1 oyundan çıktı".
    // withWeather fits this pattern too, since "ile" is a separate word and the effect's name
    // keeps its form.
    const struct {
        Strings::TextRule rule;
        QString before, after;
    } cases[] = {
        {tr().onboarding.onScreen, u"Şu an ekranında. "_s, u""_s},
        {tr().home.wishFrom, u""_s, u" diledi"_s},
        {tr().home.wallpapersTitleOn, u""_s, u" ekranına koymak için birine tıkla"_s},
        {tr().home.withWeather, u""_s, u" ile"_s},
        {tr().settings.screenshotTooBig, u""_s, u" 5 MB'tan büyük."_s},
        {tr().settings.version, u"Sürüm "_s, u""_s},
        {tr().menu.otherWeatherChecked, u"Diğer hava: "_s, u"  ✓"_s},
        {tr().friends.wantsToBeFriends, u""_s, u" arkadaş olmak istiyor"_s},
        {tr().friends.sendTo, u""_s, u" için tren gönder"_s},
        {tr().friends.requestLine, u""_s, u", Nivola'da arkadaş olmak istiyor. Evet der misin?"_s},
        {tr().friends.fromName, u"Gönderen: "_s, u""_s},
        {tr().friends.askCargo, u"Bir kardan adama ya da ağaca tıkla, "_s, u" için götüreyim."_s},
        {tr().friends.allAboard, u"Herkes trene! Bilgisayarı açıksa "_s,
            u" 15 dakika içinde, değilse açar açmaz alır. Tren, orada bir dahaki kar yağışında gelir."_s},
        {tr().friends.allAboardShort, u"Herkes trene! "_s, u" için yola çıktı."_s},
        {tr().friends.ownSent, u""_s, u" adresine 6 haneli bir kod gönderdik. Buraya yaz."_s},
        {tr().game.waiting, u""_s, u" bekleniyor…"_s},
        {tr().game.noAnswer, u""_s, u" cevap vermedi"_s},
        {tr().game.cantPlay, u""_s, u" şu an oynayamıyor"_s},
        {tr().game.notOnline, u""_s, u" şu an çevrimiçi değil"_s},
        {tr().game.invited, u""_s, u" seni Glacivar oynamaya çağırıyor"_s},
        {tr().game.left, u""_s, u" oyundan çıktı"_s},
        {tr().game.friendWon, u"Bu sefer "_s, u" kazandı"_s},
        {tr().game.beat, u""_s, u" karşısında kazandın. Mutlu Noeller!"_s},
        {tr().game.found, u"Oyuncu bulundu: "_s, u""_s},
    };
    for (const auto& [rule, before, after] : cases) {
        // The names are picked by index, so reordering oddNames changes what is tested here: 2 is
        // "%1" and 5 contains a line break. The last name mixes dotted and dotless i in both
        // cases, because a plain lower-casing would turn "I" into "i" where Turkish has "ı".
        for (const QString& name : {test::oddNames[0], test::oddNames[2], test::oddNames[5], u"IŞIK İLKİN ılık"_s})
            EXPECT_EQ(rule(name), before + name + after) << before.toStdString() << after.toStdString();
    }
}

} // namespace
} // namespace nivola::texts
