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

} // namespace
} // namespace nivola::core
