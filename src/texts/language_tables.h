#pragma once

#include "texts/language.h"
#include "texts/layer.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace nivola::texts {

// One text table per language, each made by `build` the first time it is asked for. A thread that
// asks while another is building the same table waits for it and gets the same one. A table never
// changes once built, so readers need no lock.
template <typename Table>
class LanguageTables final {
public:
    using Build = std::function<Table(Language)>;

    explicit LanguageTables(Build build)
        : m_build(std::move(build))
    {
    }

    const Table& table(Language language)
    {
        const auto index = static_cast<std::size_t>(language);
        std::call_once(m_built[index], [&] { m_tables[index] = std::make_unique<const Table>(m_build(language)); });
        return *m_tables[index];
    }

private:
    static constexpr std::size_t languageCount = allCases<Language>().size();

    Build m_build;
    std::array<std::once_flag, languageCount> m_built;
    std::array<std::unique_ptr<const Table>, languageCount> m_tables;
};

} // namespace nivola::texts
