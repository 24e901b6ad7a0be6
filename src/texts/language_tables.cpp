/*
 * Builds each language's Strings on first request and keeps it, so later calls return a reference
 * to the same table.
 */
#include "texts/language_tables.h"

namespace nivola {

LanguageTables::LanguageTables(Build build)
    : m_build(std::move(build))
{
}

const Strings& LanguageTables::table(Language language)
{
    const auto index = static_cast<std::size_t>(language);
    std::call_once(m_built[index], [&] { m_tables[index] = std::make_unique<const Strings>(m_build(language)); });
    return *m_tables[index];
}

} // namespace nivola
