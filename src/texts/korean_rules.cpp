/*
 * Fills the rule members of a Strings table with Korean sentences built around names, numbers and
 * other texts. One setter assigns a captureless lambda to each rule, so the rules hold no state
 * and can be called long after it returns. Since a name's last sound is unknown when the sentence
 * is written, the wording around it is chosen to fit any ending. Counted nouns have one form, so
 * numbers rarely need a branch.
 */
#include "texts/korean_rules.h"

#include "texts/layer.h"
#include "texts/rule_parts.h"
#include "texts/strings.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

using namespace rule_parts;

// Names are joined in with +, never through placeholders, so a name holding "%1" stays as it is.
// No particle depends on how a name ends: a friend's name takes 님 and the particles that follow
// 님, other names a particle with one form, a noun in between, or both forms as "(으)로".
void setKoreanRules(Strings& table)
{
    table.onboarding.step = [](int step, int steps) -> QString { return digits(step) + u" / "_s + digits(steps); };
    table.onboarding.onScreen = [](const QString& line) -> QString { return u"지금 화면에 나오고 있어요. "_s + line; };

    table.home.wishFrom = [](const QString& name) -> QString { return name + u" 님의 소원에서"_s; };
    // The particle 에 has one form, so it can follow any screen name directly.
    table.home.wallpapersTitleOn
        = [](const QString& screen) -> QString { return u"클릭하면 "_s + screen + u"에 설정돼요"_s; };
    // The noun 효과 stands between the effect's name and the particle: 와 then follows a known vowel,
    // however the name ends.
    table.home.withWeather = [](const QString& effect) -> QString { return effect + u" 효과와 함께"_s; };
    // The clock time comes first.
    table.home.dayOn = [](const QString& next, const QString& time) -> QString {
        // The arguments swap places: "눈" and "18:00" give "켜짐. 다음은 18:00에 눈".
        return u"켜짐. 다음은 "_s + time + u"에 "_s + next;
    };

    // 파일 ends in a consonant, so 이 is right after it for every file name.
    table.settings.screenshotTooBig = [](const QString& file) -> QString { return file + u" 파일이 5MB를 넘어요."_s; };
    table.settings.version = [](const QString& version) -> QString { return u"버전 "_s + version; };

    table.menu.everyMinutes = [](int minutes) -> QString { return digits(minutes) + u"분마다"_s; };
    table.menu.otherWeatherChecked
        = [](const QString& weather) -> QString { return u"다른 날씨: "_s + weather + u"  ✓"_s; };

    // The number takes the counter 번 and one wording covers every count: 1 gives "오늘 남은 초대 1번".
    table.friends.invitesLeft = [](int count) -> QString { return u"오늘 남은 초대 "_s + digits(count) + u"번"_s; };
    table.friends.wantsToBeFriends
        = [](const QString& name) -> QString { return name + u"님이 친구가 되고 싶어해요"_s; };
    // 대 is the counter for vehicles; the sentence stays the same for one train and for several.
    table.friends.waitingTrains = [](int count) -> QString {
        return u"나에게 오는 기차 "_s + digits(count) + u"대가 있어요. 눈이 오는 동안 도착해요."_s;
    };
    table.friends.sendTo = [](const QString& name) -> QString { return name + u"님에게 기차 보내기"_s; };
    table.friends.requestLine
        = [](const QString& name) -> QString { return name + u"님이 Nivola에서 친구가 되고 싶어해요. 수락할까요?"_s; };
    table.friends.fromName = [](const QString& name) -> QString { return name + u"님이 보냄"_s; };
    table.friends.askCargo = [](const QString& name) -> QString {
        return u"눈사람이나 트리를 누르면 "_s + name + u"님에게 가져갈게요."_s;
    };
    // The neighbouring literals join into one, so the space that ends the first keeps the last
    // word apart.
    table.friends.allAboard = [](const QString& name) -> QString {
        return u"출발합니다! "_s + name
            + u"님의 컴퓨터가 켜져 있으면 15분 안에, 아니면 다음에 열 때 받아요. 기차는 그쪽에 다음 눈이 올 때 "
              u"도착해요."_s;
    };
    table.friends.allAboardShort
        = [](const QString& name) -> QString { return u"출발합니다! "_s + name + u"님에게 가고 있어요."_s; };
    table.friends.ownSent = [](const QString& address) -> QString {
        // After a consonant the particle is 으로, after a vowel or ㄹ it is 로. An address can end
        // either way, so both forms are shown.
        return address + u"(으)로 6자리 코드를 보냈어요. 여기에 입력하세요."_s;
    };

    // The most comes before the number up.
    table.decor.count = [](int up, int limit) -> QString { return digits(limit) + u"개 중 "_s + digits(up) + u"개"_s; };
    table.saver.minutes = [](int minutes) -> QString { return digits(minutes) + u"분"_s; };
    // One folder is named without a number; 0 and larger counts put the digits between the noun
    // and its counter.
    table.folders.done = [](int count) -> QString {
        if (count == 1)
            return u"폴더가 크리스마스 준비를 마쳤어요 🎄"_s;
        return u"폴더 "_s + digits(count) + u"개가 크리스마스 준비를 마쳤어요 🎄"_s;
    };
    table.review.stars = [](int count) -> QString { return u"별 "_s + digits(count) + u"개"_s; };

    // The texts run ice, toys, fireworks, magic, and ageReached receives them with the age, so the
    // order must not change.
    table.game.youReached = [](int age) -> QString {
        return ageReached(age,
            {u"얼음의 시대에 도착했어요!", u"장난감의 시대에 도착했어요!", u"불꽃놀이의 시대에 도착했어요!",
                u"마법의 시대에 도착했어요!"});
    };
    // Follows the order of youReached. The subject is fixed text, so its particle 이 can be written
    // out.
    table.game.krampusReached = [](int age) -> QString {
        return ageReached(age,
            {u"투덜이 왕이 얼음의 시대에 도착했어요!", u"투덜이 왕이 부서진 장난감의 시대에 도착했어요!",
                u"투덜이 왕이 불발탄과 연기의 시대에 도착했어요!", u"투덜이 왕이 마법의 시대에 도착했어요!"});
    };
    // A space and no particle follow the name, because 을 or 를 would depend on its last sound.
    table.game.waiting = [](const QString& name) -> QString { return name + u" 기다리는 중…"_s; };
    // 에게서 has one form, so it joins any player's name directly.
    table.game.noAnswer = [](const QString& name) -> QString { return name + u"에게서 답이 없어요"_s; };
    // Here too the particle is left out: 은 or 는 would depend on the name.
    table.game.cantPlay = [](const QString& name) -> QString { return name + u" 지금은 게임을 할 수 없어요"_s; };
    table.game.notOnline = [](const QString& name) -> QString { return name + u" 지금 온라인이 아니에요"_s; };
    table.game.invited = [](const QString& name) -> QString { return name + u"에게서 Glacivar 초대가 왔어요"_s; };
    table.game.left = [](const QString& name) -> QString { return name + u" 게임에서 나갔어요"_s; };
    // The noun 승리 replaces a verb, which would call for 이 or 가 after the name.
    table.game.friendWon = [](const QString& name) -> QString { return u"이번엔 "_s + name + u" 승리"_s; };
    table.game.beat = [](const QString& name) -> QString { return name + u"에게 이겼어요. 메리 크리스마스!"_s; };
    table.game.found = [](const QString& name) -> QString { return u"상대를 찾았어요: "_s + name; };
}

} // namespace nivola::texts
