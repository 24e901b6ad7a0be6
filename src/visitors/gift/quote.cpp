/*
 * Loads the quote lists from JSON resources and hands out one quote at a time, without repeats
 * within a round. The first list() call reads every list and keeps it; next() takes the positions
 * still left from the defaults, draws one and stores the rest under key(). Because positions are
 * stored, reordering a list changes what a running round still shows.
 */
#include "visitors/gift/quote.h"

#include "core/random_source.h"
#include "platform/defaults.h"
#include "visitors/layer.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function that has to be found
// in the global one.
static void initQuotes()
{
    Q_INIT_RESOURCE(quotes);
}

namespace nivola::visitors::quotes {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 largestList = 1 << 20; // bytes read of one language's list

QString code(Language language)
{
    return QString::fromLatin1(platform::CaseNames<Language>::name(language));
}

std::vector<Quote> read(Language language)
{
    initQuotes();
    QFile file(u":/quotes/"_s + code(language) + u".json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // With exceptions off, broken JSON, such as a list cut by the size limit, parses to a value
    // that is no array, and the language ends up without quotes.
    const nlohmann::json json = nlohmann::json::parse(file.read(largestList).toStdString(), nullptr, false);
    std::vector<Quote> result;
    if (!json.is_array())
        return result;
    for (const nlohmann::json& entry : json) {
        if (!entry.is_object() || !entry.contains("text") || !entry["text"].is_string())
            continue;
        Quote quote{QString::fromStdString(entry["text"].get<std::string>()), std::nullopt};
        if (entry.contains("by") && entry["by"].is_string())
            quote.by = QString::fromStdString(entry["by"].get<std::string>());
        result.push_back(std::move(quote));
    }
    return result;
}

} // namespace

const std::vector<Quote>& list(Language language)
{
    static const std::array<std::vector<Quote>, 14> lists = [] {
        std::array<std::vector<Quote>, 14> all;
        // The slot is the enum's value, so the 14 slots rely on the languages being numbered from
        // 0 without gaps.
        for (std::size_t n = 0; n < all.size(); ++n)
            all[n] = read(Language(n));
        return all;
    }();
    return lists[std::size_t(language)];
}

QString key(Language language)
{
    if (language == Language::en)
        return u"quotesLeft"_s;
    QString suffix = code(language);
    suffix[0] = suffix[0].toUpper();
    return u"quotesLeft"_s + suffix;
}

Quote next(Language language, Defaults& defaults, RandomSource& random)
{
    const std::vector<Quote>& quotes = list(language);
    const auto n = qint64(quotes.size());
    if (n == 0)
        return {};
    const QString where = key(language);
    std::vector<qint64> left;
    if (const auto stored = defaults.list(where); stored && stored->is_array()) {
        const bool integers = std::all_of(
            stored->begin(), stored->end(), [](const nlohmann::json& each) { return each.is_number_integer(); });
        if (integers) {
            for (const nlohmann::json& each : *stored) {
                const auto index = each.get<qint64>();
                // A position past the end, left over from a longer list, is dropped here.
                if (index >= 0 && index < n)
                    left.push_back(index);
            }
        }
    }
    if (left.empty()) {
        for (qint64 index = 0; index < n; ++index)
            left.push_back(index);
    }
    // Truncating the draw gives a place in `left`: with {0, 2, 5} a draw of 1.7 gives 1, so quote
    // 2 is shown and {0, 5} is stored. The min covers a draw equal to the upper bound.
    const auto pick = std::min(std::size_t(random.uniform(0, double(left.size()))), left.size() - 1);
    const qint64 chosen = left[pick];
    left.erase(left.begin() + std::ptrdiff_t(pick));
    defaults.setList(where, nlohmann::json(left));
    return quotes[std::size_t(chosen)];
}

} // namespace nivola::visitors::quotes
