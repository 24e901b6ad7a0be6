/*
 * Reads the value under one defaults key into JSON entries and joins encoded entries back into one
 * array text. Reading touches no stored data; storing appends the entries held in m_unrestored,
 * which only a read fills, so a list must be read before its first write or entries left over from
 * an earlier run are replaced. The text last stored is remembered to spare equal writes.
 */
#include "deskkit/saved_list.h"

#include "deskkit/layer.h"
#include "platform/bounded_json.h"
#include "platform/defaults.h"

namespace nivola::deskkit {

SavedList::SavedList(Defaults& defaults, const char* key, qsizetype storedLimit, Log log)
    : m_defaults(defaults)
    , m_key(key)
    , m_storedLimit(storedLimit)
    , m_log(log)
{
}

void SavedList::forget()
{
    // With no remembered text, the next write stores even a list equal to the one removed; with
    // m_keptAside cleared, an empty list is stored too.
    m_written.reset();
    m_unrestored.clear();
    m_keptAside = false;
    m_defaults.remove(m_key);
}

bool SavedList::present() const
{
    return m_defaults.contains(m_key);
}

std::optional<std::vector<ParsedJson>> SavedList::entries() const
{
    // Each failure below also gives none, so read() asks present() again to tell an absent value
    // from an unreadable one.
    if (!present())
        return std::nullopt;
    const std::optional<QByteArray> stored = m_defaults.data(m_key);
    if (!stored) {
        qCWarning(m_log) << "The saved" << m_key << "are kept as they are: they are not data";
        return std::nullopt;
    }
    if (stored->size() > m_storedLimit) {
        qCWarning(m_log) << "The saved" << m_key << "are kept as they are:" << stored->size()
                         << "bytes are too many to read";
        return std::nullopt;
    }
    ParsedJson list;
    try {
        list = parseJson<ParsedJson>(*stored);
    } catch (const ParsedJson::exception& error) {
        qCWarning(m_log) << "The saved" << m_key << "are kept as they are:" << error.what();
        return std::nullopt;
    }
    if (!list.is_array()) {
        qCWarning(m_log) << "The saved" << m_key << "are kept as they are: they are not a list";
        return std::nullopt;
    }
    return list.get<std::vector<ParsedJson>>();
}

void SavedList::leftOut(std::size_t index, const char* why) const
{
    qCWarning(m_log) << "Entry" << index << "of the saved" << m_key << "is left out:" << why;
}

void SavedList::store(const std::vector<std::string>& encoded)
{
    // The entries are JSON text already, so they are joined without parsing; with no entries at
    // all the result is [] and the key stays present.
    std::string text = "[";
    const auto append = [&](const std::string& entry) {
        if (text.size() > 1)
            text += ',';
        text += entry;
    };
    for (const std::string& entry : encoded)
        append(entry);
    for (const std::string& entry : m_unrestored)
        append(entry);
    text += ']';
    QByteArray bytes(text.data(), qsizetype(text.size()));
    if (bytes == m_written)
        return;
    // Returning before m_written changes keeps the previous stored list, and a later, shorter one
    // can still be stored.
    if (bytes.size() > m_storedLimit) {
        qCWarning(m_log) << "The" << m_key << "are not saved:" << bytes.size() << "bytes of them are too many";
        return;
    }
    m_defaults.setData(m_key, bytes);
    m_written = std::move(bytes);
    m_keptAside = false;
}

} // namespace nivola::deskkit
