#pragma once

#include "news/layer.h"
#include "texts/language.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace nivola::news {

// The program's own change history: every released version with its day and its changes, each
// written in every interface language. Fixed data compiled into the program, read once.
class Changelog {
public:
    static constexpr std::size_t languageCount = allCases<Language>().size();

    struct Change {
        // The order in which a version lists its changes. Stored as "new", "improved", "fixed"
        // (`new` itself is taken by the language).
        enum class Kind { new_, improved, fixed };

        Kind kind = Kind::new_;
        std::array<QString, languageCount> texts; // one per language, in the order of Language
        std::optional<QString> wish; // who asked for it: initials only

        // The text in `language`, as written: no other language stands in for it.
        const QString& text(Language language) const { return texts.at(std::size_t(language)); }
        // The English text, which tells the changes of one version apart.
        const QString& en() const { return text(Language::en); }
    };

    struct Version {
        // Keeps `changes` grouped by kind (new, improved, fixed), each kind in the given order.
        Version(QString versionNumber, QString releaseDate, std::vector<Change> given);

        QString number; // "2.3.0": unique, the version's identity
        QString date; // "2026-12-02": the release day, no time or zone
        std::vector<Change> changes;
    };

    // Newest first. Built on the first read from whichever thread comes first, the same list
    // for every reader afterwards.
    static const std::vector<Version>& versions();
    // The newest version's number, which marks the changelog tab unseen after an update; empty
    // for an empty history.
    static QString newestNumber();

    // The history in `json` (the compiled-in file's form). Entries that are not sound are left
    // out, each noted in the log, so the rest still shows.
    static std::vector<Version> parse(const QByteArray& json);
};

} // namespace nivola::news

namespace nivola::platform {

template <>
struct CaseNames<news::Changelog::Change::Kind> {
    static constexpr const char* name(news::Changelog::Change::Kind kind)
    {
        switch (kind) {
        case news::Changelog::Change::Kind::new_:
            return "new";
        case news::Changelog::Change::Kind::improved:
            return "improved";
        case news::Changelog::Change::Kind::fixed:
            return "fixed";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
