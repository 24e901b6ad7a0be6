/*
 * Checks which addresses taken from environment variables are accepted for the web pages and for
 * the play server. Each case builds its own environment, so the process's real variables play no
 * part. A refused address reads as an empty QUrl, the same as one that is blank.
 */
#include "core/layer.h"
#include "core/service_addresses.h"

#include <gtest/gtest.h>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

TEST(PageAddresses, TheSiteAndTheAttributionPageAreHttpsOnlyAndTheSiteNamesAFolder)
{
    struct Case {
        QString given;
        QUrl site; // what the site reads as
        QUrl attribution; // what the attribution page reads as
    };
    // The site gains a closing slash because it serves as a folder: resolving a relative link
    // against "/home" would replace "home", against "/home/" it is added below it. The attribution
    // page is opened as given and keeps its form.
    const std::vector<Case> cases{
        {u""_s, {}, {}},
        {u"https://nivola.example/"_s, QUrl(u"https://nivola.example/"_s), QUrl(u"https://nivola.example/"_s)},
        {u"https://nivola.example/home"_s, QUrl(u"https://nivola.example/home/"_s),
            QUrl(u"https://nivola.example/home"_s)},
        // Pages open in the browser: not even this computer may be plain HTTP.
        {u"http://localhost:8080/"_s, {}, {}},
        {u"ftp://nivola.example/"_s, {}, {}},
        {u"not an address"_s, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        QProcessEnvironment environment;
        environment.insert(u"NIVOLA_SITE"_s, c.given);
        environment.insert(u"NIVOLA_WEATHER_ATTRIBUTION"_s, c.given);
        EXPECT_EQ(siteBase(environment), c.site);
        EXPECT_EQ(weatherAttribution(environment), c.attribution);
    }
}

TEST(PlayAddress, ThePlayServerIsWssOrPlainOnlyOnThisComputer)
{
    struct Case {
        QString given;
        QUrl base;
    };
    // Plain ws passes only for the two loopback hosts. An https address is refused although it is
    // encrypted, since the scheme has to be a WebSocket one.
    const std::vector<Case> cases{
        {u""_s, {}},
        {u"wss://play.example"_s, QUrl(u"wss://play.example"_s)},
        {u"ws://127.0.0.1:9000"_s, QUrl(u"ws://127.0.0.1:9000"_s)},
        {u"ws://localhost:9000"_s, QUrl(u"ws://localhost:9000"_s)},
        {u"ws://play.example"_s, {}},
        {u"https://play.example"_s, {}},
        {u"not an address"_s, {}},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        environment.insert(u"NIVOLA_PLAY_BASE"_s, c.given);
        EXPECT_EQ(playBase(environment), c.base) << c.given.toStdString();
    }
}

} // namespace
} // namespace nivola::core
