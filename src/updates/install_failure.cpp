/*
 * Translates failures to their stored names and back through one shared table, so the two
 * directions cannot disagree.
 */
#include "updates/install_failure.h"

#include "updates/layer.h"

#include <array>
#include <utility>

namespace nivola::updates {

using namespace Qt::StringLiterals;

namespace {

const std::array<std::pair<InstallFailure, QString>, 6>& names()
{
    // Built on the first call and kept for later ones. A new enumerator needs a row here and a
    // larger size in both array types.
    static const std::array<std::pair<InstallFailure, QString>, 6> table{{
        {InstallFailure::download, u"download"_s},
        {InstallFailure::unverified, u"unverified"_s},
        {InstallFailure::notOurs, u"not_ours"_s},
        {InstallFailure::older, u"older"_s},
        {InstallFailure::replace, u"replace"_s},
        {InstallFailure::revoked, u"revoked"_s},
    }};
    return table;
}

} // namespace

QString installFailureName(InstallFailure failure)
{
    for (const auto& [value, name] : names()) {
        if (value == failure)
            return name;
    }
    // Reached only by a value without a row, which gets an empty name.
    return {};
}

std::optional<InstallFailure> installFailureFromName(const QString& name)
{
    for (const auto& [value, text] : names()) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

} // namespace nivola::updates
