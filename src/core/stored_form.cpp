/*
 * Turns a stored JSON list into a set of texts: repeated texts merge into one, and a list that is
 * present but empty gives an empty set.
 */
#include "core/stored_form.h"

#include "core/layer.h"

#include <nlohmann/json.hpp>

namespace nivola::core {

std::set<QString> StoredForm<std::set<QString>>::read(
    const Defaults& defaults, QAnyStringView key, const std::set<QString>& fallback)
{
    const auto list = defaults.list(key);
    if (!list)
        return fallback;
    std::set<QString> texts;
    for (const auto& item : *list) {
        if (item.is_string())
            texts.insert(QString::fromStdString(item.get<std::string>()));
    }
    return texts;
}

} // namespace nivola::core
