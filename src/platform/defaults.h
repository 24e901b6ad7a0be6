#pragma once

#include "platform/layer.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nivola::platform {

// The user's defaults: a typed key-value store kept in one JSON file whose members are the
// keys. Values keep their type: each getter answers only for a value of its own type (a
// Boolean is not an integer), so a value of the wrong type reads as absent and the caller
// falls back to its default. Dates and data, which JSON lacks, are stored as the one-member
// objects {"$date": ISO 8601 text} and {"$data": base64 text}.
//
// Writes are kept in memory at once and saved atomically on the next turn of the event loop
// (a burst of writes is one save); `sync` saves now. Changes another program makes to the
// file are picked up and reported. What is corrupt is moved aside, never overwritten, and the
// newest `keptAsides` such files are kept: a member whose value (or key) does not read as JSON
// (a number out of range, NaN, a text that is not UTF-8, a word after the value) is set aside
// alone and every other member is read; a file that is not shaped as a JSON object at all is set
// aside whole, judged only once it has stopped changing for `settleMs`, since another program may
// be in the middle of writing it.
//
// A value past the store's bounds, one whose text is longer than `largestValue` or that nests
// deeper than JSON from outside may nest (bounded_json.h), is kept as it was read, unread: every
// getter reads it as absent (`contains` says it is there), and each save writes its text back
// unchanged, without serialising it again, until the key is set or removed.
class Defaults final : public QObject {
    Q_OBJECT
public:
    static constexpr int settleMs = 500; // a writer pausing longer than this is taken to be done
    static constexpr int settleRounds = 10; // a file that keeps changing is judged after this many
    static constexpr qsizetype keptAsides = 3;
    // Bytes of one value's text in the file; the program's own largest, the saved snowmen, stay
    // well below.
    static constexpr qsizetype largestValue = qsizetype(8) << 20;

    explicit Defaults(QString path, QObject* parent = nullptr);
    ~Defaults() override;

    // $XDG_CONFIG_HOME/Nivola/defaults.json
    static QString standardPath();
    // The user's store at standardPath(), made on first use.
    static Defaults& standard();

    QString path() const { return m_path; }

    bool contains(QAnyStringView key) const;
    // The keys that begin with `prefix`, those kept unread included, in no particular order.
    QStringList keys(QStringView prefix) const;
    std::optional<bool> boolean(QAnyStringView key) const;
    std::optional<qint64> integer(QAnyStringView key) const;
    // Integers read as doubles too, as they would from any number field.
    std::optional<double> real(QAnyStringView key) const;
    std::optional<QString> text(QAnyStringView key) const;
    std::optional<QDateTime> date(QAnyStringView key) const;
    std::optional<QByteArray> data(QAnyStringView key) const;
    // A list whose items are all texts.
    std::optional<QStringList> texts(QAnyStringView key) const;
    // Any list, or any dictionary, as JSON.
    std::optional<nlohmann::json> list(QAnyStringView key) const;
    std::optional<nlohmann::json> dictionary(QAnyStringView key) const;

    void setBoolean(QAnyStringView key, bool value);
    void setInteger(QAnyStringView key, qint64 value);
    void setReal(QAnyStringView key, double value);
    void setText(QAnyStringView key, const QString& value);
    void setDate(QAnyStringView key, const QDateTime& value);
    void setData(QAnyStringView key, const QByteArray& value);
    void setTexts(QAnyStringView key, const QStringList& value);
    // `value` must be a JSON array, or for setDictionary a JSON object.
    void setList(QAnyStringView key, nlohmann::json value);
    void setDictionary(QAnyStringView key, nlohmann::json value);
    void remove(QAnyStringView key);

    // Saves pending writes now. False when the file could not be written.
    bool sync();
    // Saves pending writes now from any thread, without the event loop, and makes the file
    // durable: for a program that must end while its GUI thread is busy. A file another program
    // is writing is not waited for. Gives up when a save holds the file for more than about a
    // second. False when nothing could be made safe.
    bool saveFromAnyThread();

Q_SIGNALS:
    // Keys whose values another program changed in the file.
    void changedOutside(const QStringList& keys);

private:
    // A value past the store's bounds: its key and value as the file wrote them.
    struct KeptValue {
        QByteArray key;
        QByteArray value;
    };
    using KeptValues = std::map<std::string, KeptValue>;
    struct Read; // what a read of the file found

    // What the file system tells of the file, taken before it is read: a file too large to be
    // compared byte for byte is known unchanged by it.
    struct FileStamp {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // The file's content as a save writes it, in pieces, so that a value kept unread is not
    // copied.
    using Pieces = std::vector<QByteArray>;

    std::optional<nlohmann::json> find(QAnyStringView key) const;
    void put(QAnyStringView key, nlohmann::json value);
    void scheduleSave();
    void saveScheduled();
    std::optional<QByteArray> readFile() const;
    // The values of the file's `content`; nothing when it is not shaped as one object.
    std::optional<Read> parseValues(const QByteArray& content) const;
    // The file's content for the values now; m_mutex held.
    Pieces contentLocked() const;
    // Writes `pieces` as the whole file, atomically; the error when it could not.
    std::optional<QString> write(const Pieces& pieces) const;
    std::optional<FileStamp> stamp() const;
    // The file as last read or written, with its stamp taken before.
    void remember(const QByteArray& content, std::optional<FileStamp> stamp);
    // The file's content once it parses or has not changed for settleMs; nothing once it is gone.
    std::optional<QByteArray> settled(QByteArray content) const;
    void load();
    void reloadIfChangedOutside();
    void judgeSuspect();
    void settleNow();
    void forgetSuspect();
    void takeIn(const QByteArray& content, Read read);
    // Keeps the members that do not read in a file aside, alone, and writes the file again
    // without them.
    void setAside(const std::vector<KeptValue>& spoiled);
    // A new name beside the file for something set aside.
    QString asidePath() const;
    void setAsideAndRepair(const QString& why);
    void keepAside(const QString& why);
    void forgetOldAsides() const;
    void watch();

    const QString m_path;
    // Guards m_values, m_kept, m_pending, m_rewrite and m_saveScheduled.
    mutable std::timed_mutex m_mutex;
    // Held from taking a save's content until it is in the file, so that a save from another
    // thread never races one of the GUI thread's.
    std::timed_mutex m_saving;
    // An object; held apart, so that the many files that read the defaults need not compile JSON.
    std::unique_ptr<nlohmann::json> m_values;
    KeptValues m_kept; // values past the store's bounds, by key
    std::set<std::string> m_pending; // keys written or removed since the last save
    bool m_rewrite = false; // the file must be written even with nothing pending
    bool m_saveScheduled = false;
    std::atomic<bool> m_writable = true; // false when an unreadable file could not be moved aside
    // The file as last read or written, to tell our saves apart; empty for a file larger than
    // largestValue, which its stamp tells apart.
    QByteArray m_lastContent;
    std::optional<FileStamp> m_lastStamp;
    std::optional<QByteArray> m_suspect; // the file as read, not a JSON object, until it settles
    QTimer m_settle;
    QFileSystemWatcher m_watcher;
};

} // namespace nivola::platform
