/*
 * Gives the wallpaper folder, tells day-long files by name and chooses the title a wallpaper is
 * shown under.
 */
#include "wallpapers/paper.h"

#include "core/language_choice.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "wallpapers/layer.h"

#include <QStandardPaths>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

const QString& folder()
{
    // A function-local static is initialised once even when threads race, and the returned
    // reference stays valid until the program ends.
    static const QString path
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nivola/Wallpapers"_s;
    return path;
}

bool isDaylongFile(const QString& name)
{
    return name.contains(u"-day"_s);
}

QString title(const Paper& paper)
{
    const Strings::Home& home = strings(currentLanguage()).home;
    // Built anew on each call, so a change of language shows at the next one. Keys are wallpaper
    // ids, not the names of the texts: "stars" takes home.spring and "sky" takes home.stars.
    const std::map<QString, QString> builtIn{{u"snow"_s, home.winter}, {u"rain"_s, home.rain},
        {u"autumn"_s, home.autumn}, {u"lake"_s, home.lake}, {u"fireflies"_s, home.fireflies}, {u"stars"_s, home.spring},
        {u"sky"_s, home.stars}, {u"village"_s, home.christmas}, {u"santa"_s, home.santa}, {u"skating"_s, home.skating},
        {u"cottages"_s, home.cottages}};
    if (const auto found = builtIn.find(paper.id); found != builtIn.end())
        return found->second;
    if (const auto found = paper.names.find(rawValue(currentLanguage())); found != paper.names.end())
        return found->second;
    if (const auto found = paper.names.find(u"en"_s); found != paper.names.end())
        return found->second;
    return paper.name;
}

} // namespace nivola::wallpapers
