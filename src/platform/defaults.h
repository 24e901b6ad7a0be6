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
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace nivola::platform {

// The user's defaults: a typed key-value store kept in one JSON file whose members are the
// keys. Values keep their type: each getter answers only for a value of its own type (a
// Boolean is not an integer), so a value of the wrong type reads as absent and the caller
// falls back to its default. Dates and data, which JSON lacks, are stored as the one-member
// objects {"$date": ISO 8601 text} and {"$data": base64 text}.
//
// Writes are kept in memory at once and saved atomically on the next turn of the event loop
// (a burst of writes is one save); `sync` saves now. Changes another program makes to the
// file are picked up and reported. A corrupt file is moved aside, never overwritten: a file that
// does not read as a JSON object is judged only once it has stopped changing for `settleMs`, since
// another program may be in the middle of writing it, and the newest `keptAsides` are kept. A
// value nested deeper than JSON from outside may nest (bounded_json.h) is left out, so its key
// reads as absent.
class Defaults final : public QObject {
    Q_OBJECT
public:
    static constexpr int settleMs = 500; // a writer pausing longer than this is taken to be done
    static constexpr int settleRounds = 10; // a file that keeps changing is judged after this many
    static constexpr qsizetype keptAsides = 3;

    explicit Defaults(QString path, QObject* parent = nullptr);
    ~Defaults() override;

    // $XDG_CONFIG_HOME/Nivola/defaults.json
    static QString standardPath();
    // The user's store at standardPath(), made on first use.
    static Defaults& standard();

    QString path() const { return m_path; }

    bool contains(QAnyStringView key) const;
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

Q_SIGNALS:
    // Keys whose values another program changed in the file.
    void changedOutside(const QStringList& keys);

private:
    std::optional<nlohmann::json> find(QAnyStringView key) const;
    void put(QAnyStringView key, nlohmann::json value);
    void scheduleSave();
    void saveScheduled();
    std::optional<QByteArray> readFile() const;
    std::optional<nlohmann::json> parseValues(const QByteArray& content) const;
    // The file's content once it parses or has not changed for settleMs; nothing once it is gone.
    std::optional<QByteArray> settled(QByteArray content) const;
    void load();
    void reloadIfChangedOutside();
    void judgeSuspect();
    void settleNow();
    void forgetSuspect();
    void takeIn(const QByteArray& content, nlohmann::json parsed);
    void setAsideAndRepair(const QString& why);
    void keepAside(const QString& why);
    void forgetOldAsides() const;
    void watch();

    const QString m_path;
    mutable std::mutex m_mutex; // guards m_values, m_pending, m_rewrite and m_saveScheduled
    nlohmann::json m_values = nlohmann::json::object();
    std::set<std::string> m_pending; // keys written or removed since the last save
    bool m_rewrite = false; // the file must be written even with nothing pending
    bool m_saveScheduled = false;
    bool m_writable = true; // false when an unreadable file could not be moved aside
    QByteArray m_lastContent; // the file as last read or written, to tell our saves apart
    std::optional<QByteArray> m_suspect; // the file as read, not a JSON object, until it settles
    QTimer m_settle;
    QFileSystemWatcher m_watcher;
};

} // namespace nivola::platform
