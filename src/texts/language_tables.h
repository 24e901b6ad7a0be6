#pragma once

#include "texts/language.h"
#include "texts/strings.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace nivola {

// One text table per language, each made by `build` the first time it is asked for. A thread that
// asks while another is building the same table waits for it and gets the same one. A table never
// changes once built, so readers need no lock.
class LanguageTables final {
public:
    using Build = std::function<Strings(Language)>;

    explicit LanguageTables(Build build);

    const Strings& table(Language language);

private:
    static constexpr std::size_t languageCount = allCases<Language>().size();

    Build m_build;
    std::array<std::once_flag, languageCount> m_built;
    std::array<std::unique_ptr<const Strings>, languageCount> m_tables;
};

} // namespace nivola
