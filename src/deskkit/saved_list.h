#pragma once

#include "core/json_record.h"
#include "deskkit/layer.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::deskkit {

// One list the desk keeps across launches (the standing snowmen, trees, decorations): a JSON
// array stored as data under one key of the user's defaults. It loses nothing it need not: an
// entry that cannot be read is left out alone, with a log line; a stored value that is no
// readable list is kept and not written over until the user has something to store in its
// place; entries beyond what may be restored at once stay stored, after the restored ones,
// through every later write. GUI thread only.
class SavedList {
public:
    using Log = const QLoggingCategory& (*)();

    // `storedLimit` bounds the stored text read back or written.
    SavedList(Defaults& defaults, const char* key, qsizetype storedLimit, Log log);

    // Reads the stored list afresh and restores from it in order. `decode` makes a Record of one
    // entry, or throws ParsedJson::exception for one it cannot take: that entry is left out.
    // Restoring stops before the first entry whose `weight` would take the restored past
    // `room`; that entry and all after it stay stored, unread.
    template <typename Record, typename Decode, typename Weight>
    std::vector<Record> read(std::size_t room, Decode decode, Weight weight)
    {
        m_unrestored.clear();
        std::vector<Record> records;
        const std::optional<std::vector<ParsedJson>> stored = entries();
        m_keptAside = !stored && present();
        if (!stored)
            return records;
        std::size_t used = 0;
        for (std::size_t index = 0; index < stored->size(); ++index) {
            const ParsedJson& entry = (*stored)[index];
            if (!m_unrestored.empty()) {
                m_unrestored.push_back(entry.dump());
                continue;
            }
            try {
                Record record = decode(entry);
                const std::size_t size = weight(record);
                if (used + size > room) {
                    m_unrestored.push_back(entry.dump());
                    continue;
                }
                used += size;
                records.push_back(std::move(record));
            } catch (const ParsedJson::exception& error) {
                leftOut(index, error.what());
            }
        }
        if (!m_unrestored.empty())
            qCInfo(m_log).noquote() << m_unrestored.size() << "saved entries of" << m_key
                                    << "stay stored without being restored: more would not fit";
        return records;
    }

    // How many entries of the stored list `decode` reads, those not restored included; 0 when
    // it is unreadable.
    template <typename Decode>
    std::size_t count(Decode decode) const
    {
        const std::optional<std::vector<ParsedJson>> stored = entries();
        std::size_t readable = 0;
        for (const ParsedJson& entry : stored.value_or(std::vector<ParsedJson>())) {
            try {
                decode(entry);
                ++readable;
            } catch (const ParsedJson::exception&) {
            }
        }
        return readable;
    }

    // Stores `records`, each made JSON by `encode` (which throws Json::exception for one with no
    // JSON form: then nothing is stored), followed by those the last read left unrestored.
    // Nothing is stored when it equals what this list last stored, when it is larger than the
    // stored limit, or while an unreadable stored value is kept and there are still no records.
    template <typename Record, typename Encode>
    void write(const std::vector<Record>& records, Encode encode)
    {
        if (m_keptAside && records.empty())
            return;
        std::vector<std::string> encoded;
        encoded.reserve(records.size());
        try {
            for (const Record& record : records)
                encoded.push_back(Json(encode(record)).dump());
        } catch (const Json::exception& error) {
            qCWarning(m_log) << "The saved" << m_key << "cannot be written:" << error.what();
            return;
        }
        store(encoded);
    }

    // Removes the stored list, those not restored with it; the next write stores again.
    void forget();

private:
    // The stored entries; none when nothing is stored or it cannot be read as a list.
    std::optional<std::vector<ParsedJson>> entries() const;
    // Whether anything at all is stored under the key.
    bool present() const;
    void leftOut(std::size_t index, const char* why) const;
    void store(const std::vector<std::string>& encoded);

    Defaults& m_defaults;
    const char* m_key;
    qsizetype m_storedLimit;
    Log m_log;
    std::optional<QByteArray> m_written; // the text last stored in this run
    std::vector<std::string> m_unrestored; // the entries the last read left stored, as JSON text
    bool m_keptAside = false; // an unreadable stored value waits for the user's first records
};

} // namespace nivola::deskkit
