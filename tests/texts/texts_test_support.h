#pragma once

#include "support/layer.h"
#include "texts/string_fields.h"

#include <QMap>
#include <ostream>

// Failed comparisons show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QLatin1StringView("\n")).toStdString() << ']';
}

namespace nivola::test {

// Names that placeholders, case changes or trimming would spoil, for the rules that take names.
inline const QString oddNames[] = {QStringLiteral(""), QStringLiteral("Ada"), QStringLiteral("%1"),
    QStringLiteral("%1 %2 %L1"), QStringLiteral(" Zoë 名前 "), QStringLiteral("a\nb")};

// Collects the texts of one table for plainTexts; rules are left out.
struct PlainTextCollector {
    QMap<QString, QString>& texts;

    void operator()(QLatin1StringView key, const QString& text) { texts.insert(key, text); }
    void operator()(QLatin1StringView key, const Strings::List& list, qsizetype)
    {
        for (qsizetype i = 0; i < list.size(); ++i)
            texts.insert(QString(key) + u'#' + QString::number(i), list[i]);
    }
    void operator()(QLatin1StringView key, const Strings::Dictionary& names, std::span<const std::string_view>)
    {
        for (auto entry = names.begin(); entry != names.end(); ++entry)
            texts.insert(QString(key) + u'/' + entry.key(), entry.value());
    }
    template <typename Rule>
    void operator()(QLatin1StringView, const Rule&)
    {
    }
};

// Every text, list entry and dictionary entry of a table under a key of its own ("menu.snow",
// "game.ages#2", "home.times/dawn"), so two tables can be compared whole.
inline QMap<QString, QString> plainTexts(const Strings& table)
{
    QMap<QString, QString> texts;
    forEachField(table, PlainTextCollector{texts});
    return texts;
}

} // namespace nivola::test
