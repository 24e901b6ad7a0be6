#include "platform/preferred_languages.h"

#include "platform/layer.h"

#include <QLocale>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

// A POSIX locale name (language[_territory][.codeset][@modifier]) as a language tag; empty for
// the C and POSIX locales, which name no language.
QString languageTag(QStringView locale)
{
    qsizetype end = locale.size();
    for (const QChar stop : {u'.', u'@'}) {
        if (const qsizetype at = locale.indexOf(stop); at >= 0)
            end = std::min(end, at);
    }
    QString tag = locale.left(end).trimmed().toString();
    tag.replace(u'_', u'-');
    if (tag.isEmpty() || tag == u"C"_s || tag == u"POSIX"_s)
        return {};
    return tag;
}

} // namespace

QStringList preferredLanguages(const QProcessEnvironment& environment)
{
    // The locale of messages decides which of the variables counts, as in gettext; under the C
    // locale gettext ignores LANGUAGE, and so do we.
    QString messages;
    for (const QString& name : {u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANG"_s}) {
        messages = environment.value(name);
        if (!messages.isEmpty())
            break;
    }
    const QString messagesTag = languageTag(messages);

    QStringList result;
    if (!messagesTag.isEmpty()) {
        for (const QString& entry : environment.value(u"LANGUAGE"_s).split(u':', Qt::SkipEmptyParts)) {
            const QString tag = languageTag(entry);
            if (!tag.isEmpty() && !result.contains(tag))
                result.append(tag);
        }
        if (result.isEmpty())
            result.append(messagesTag);
    }
    return result;
}

QStringList preferredLanguages()
{
    QStringList result = preferredLanguages(QProcessEnvironment::systemEnvironment());
    if (result.isEmpty())
        result = QLocale::system().uiLanguages();
    return result;
}

} // namespace nivola::platform
