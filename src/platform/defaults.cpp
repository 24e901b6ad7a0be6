#include "platform/defaults.h"

#include "platform/bounded_json.h"
#include "platform/json_members.h"
#include "platform/layer.h"
#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nivola::platform {

using namespace Qt::StringLiterals;
using nlohmann::json;

// Moving a JSON value never throws; the check takes its invariant's assertion for something that
// may.
struct Defaults::Read { // NOLINT(bugprone-exception-escape)
    json values;
    KeptValues kept; // past the store's bounds, kept unread
    std::vector<KeptValue> spoiled; // members that do not read as JSON, in the file's order
};

namespace {

constexpr const char* dateTag = "$date";
constexpr const char* dataTag = "$data";
// Between the file's name and the moment it was set aside.
const QString asideInfix = u".corrupt-"_s;

std::string keyText(QAnyStringView key)
{
    return key.toString().toStdString();
}

// A one-member object {tag: text}: how dates and data are kept.
std::optional<QString> tagged(const json& value, const char* tag)
{
    if (!value.is_object() || value.size() != 1)
        return std::nullopt;
    const auto it = value.find(tag);
    if (it == value.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

bool isTagged(const json& value)
{
    return tagged(value, dateTag) || tagged(value, dataTag);
}

// The name a member's key text stands for; nothing when it is no JSON text.
std::optional<std::string> memberName(QByteArrayView key)
{
    const json name = json::parse(key.begin(), key.end(), nullptr, false);
    if (!name.is_string())
        return std::nullopt;
    return name.get<std::string>();
}

} // namespace

Defaults::Defaults(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_values(std::make_unique<json>(json::object()))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &Defaults::judgeSuspect);
    load();
    watch();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &Defaults::reloadIfChangedOutside);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &Defaults::reloadIfChangedOutside);
}

Defaults::~Defaults()
{
    // The last save; a failure to make it must not end the program from a destructor.
    try {
        sync();
    } catch (const std::exception& error) {
        qCWarning(lcPlatform, "defaults: could not save %s: %s", qPrintable(m_path), error.what());
    }
}

QString Defaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Nivola/defaults.json"_s;
}

Defaults& Defaults::standard()
{
    static Defaults store(standardPath());
    static const bool syncsAtQuit = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, &store, &Defaults::sync);
        return true;
    }();
    Q_UNUSED(syncsAtQuit);
    return store;
}

// Reading

std::optional<json> Defaults::find(QAnyStringView key) const
{
    std::scoped_lock lock(m_mutex);
    const auto it = m_values->find(keyText(key));
    if (it == m_values->end())
        return std::nullopt;
    return *it;
}

bool Defaults::contains(QAnyStringView key) const
{
    std::scoped_lock lock(m_mutex);
    const std::string name = keyText(key);
    return m_values->contains(name) || m_kept.contains(name);
}

QStringList Defaults::keys(QStringView prefix) const
{
    std::scoped_lock lock(m_mutex);
    QStringList found;
    const auto take = [&](const std::string& key) {
        const QString name = QString::fromStdString(key);
        if (name.startsWith(prefix))
            found.append(name);
    };
    for (const auto& [key, value] : m_values->items())
        take(key);
    for (const auto& [key, value] : m_kept) {
        if (!m_values->contains(key))
            take(key);
    }
    return found;
}

std::optional<bool> Defaults::boolean(QAnyStringView key) const
{
    const auto value = find(key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<qint64> Defaults::integer(QAnyStringView key) const
{
    const auto value = find(key);
    if (!value || !value->is_number_integer())
        return std::nullopt;
    return value->get<qint64>();
}

std::optional<double> Defaults::real(QAnyStringView key) const
{
    const auto value = find(key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<QString> Defaults::text(QAnyStringView key) const
{
    const auto value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QDateTime> Defaults::date(QAnyStringView key) const
{
    const auto value = find(key);
    const auto text = value ? tagged(*value, dateTag) : std::nullopt;
    if (!text)
        return std::nullopt;
    QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QByteArray> Defaults::data(QAnyStringView key) const
{
    const auto value = find(key);
    const auto text = value ? tagged(*value, dataTag) : std::nullopt;
    if (!text)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QStringList> Defaults::texts(QAnyStringView key) const
{
    const auto value = find(key);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList result;
    result.reserve(qsizetype(value->size()));
    for (const json& item : *value) {
        if (!item.is_string())
            return std::nullopt;
        result.append(QString::fromStdString(item.get<std::string>()));
    }
    return result;
}

std::optional<json> Defaults::list(QAnyStringView key) const
{
    auto value = find(key);
    if (!value || !value->is_array())
        return std::nullopt;
    return value;
}

std::optional<json> Defaults::dictionary(QAnyStringView key) const
{
    auto value = find(key);
    if (!value || !value->is_object() || isTagged(*value))
        return std::nullopt;
    return value;
}

// Writing

void Defaults::put(QAnyStringView key, json value)
{
    {
        std::scoped_lock lock(m_mutex);
        std::string name = keyText(key);
        m_kept.erase(name);
        if (value.is_discarded())
            m_values->erase(name);
        else
            (*m_values)[name] = std::move(value);
        m_pending.insert(std::move(name));
    }
    scheduleSave();
}

void Defaults::setBoolean(QAnyStringView key, bool value)
{
    put(key, value);
}
void Defaults::setInteger(QAnyStringView key, qint64 value)
{
    put(key, value);
}
void Defaults::setReal(QAnyStringView key, double value)
{
    put(key, value);
}
void Defaults::setText(QAnyStringView key, const QString& value)
{
    put(key, value.toStdString());
}

void Defaults::setDate(QAnyStringView key, const QDateTime& value)
{
    put(key, json{{dateTag, value.toUTC().toString(Qt::ISODateWithMs).toStdString()}});
}

void Defaults::setData(QAnyStringView key, const QByteArray& value)
{
    put(key, json{{dataTag, value.toBase64().toStdString()}});
}

void Defaults::setTexts(QAnyStringView key, const QStringList& value)
{
    json list = json::array();
    for (const QString& text : value)
        list.push_back(text.toStdString());
    put(key, std::move(list));
}

void Defaults::setList(QAnyStringView key, json value)
{
    Q_ASSERT(value.is_array());
    put(key, std::move(value));
}

void Defaults::setDictionary(QAnyStringView key, json value)
{
    Q_ASSERT(value.is_object());
    put(key, std::move(value));
}

void Defaults::remove(QAnyStringView key)
{
    put(key, json(json::value_t::discarded));
}

// Saving

void Defaults::scheduleSave()
{
    {
        std::scoped_lock lock(m_mutex);
        if (m_saveScheduled)
            return;
        m_saveScheduled = true;
    }
    QMetaObject::invokeMethod(this, &Defaults::saveScheduled, Qt::QueuedConnection);
}

void Defaults::saveScheduled()
{
    if (!m_suspect) {
        sync();
        return;
    }
    // A file caught half-written is judged first; the judgement saves.
    std::scoped_lock lock(m_mutex);
    m_saveScheduled = false;
}

bool Defaults::sync()
{
    {
        std::scoped_lock lock(m_mutex);
        m_saveScheduled = false;
        if (m_pending.empty() && !m_rewrite)
            return true;
    }
    // Take in what another program wrote since, so this save cannot undo it; a file caught
    // half-written is waited for, never saved over.
    if (m_writable) {
        reloadIfChangedOutside();
        if (m_suspect)
            settleNow();
    }
    std::scoped_lock saveLock(m_saving);
    std::set<std::string> saving;
    Pieces content;
    {
        std::scoped_lock lock(m_mutex);
        saving.swap(m_pending);
        m_rewrite = false;
        content = contentLocked();
    }
    if (!m_writable)
        return false;

    if (const std::optional<QString> error = write(content)) {
        qCWarning(lcPlatform, "defaults: could not save %s: %s", qPrintable(m_path), qPrintable(*error));
        std::scoped_lock lock(m_mutex);
        m_pending.merge(saving);
        m_rewrite = true;
        return false;
    }
    const std::optional<FileStamp> written = stamp();
    qsizetype size = 0;
    for (const QByteArray& piece : content)
        size += piece.size();
    QByteArray whole;
    if (size <= largestValue) {
        whole.reserve(size);
        for (const QByteArray& piece : content)
            whole += piece;
    }
    remember(whole, written);
    watch();
    return true;
}

std::optional<QString> Defaults::write(const Pieces& pieces) const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes a temporary file and renames it over the old one only once complete,
    // so an interrupted save leaves the previous file as it was.
    QSaveFile file(m_path);
    bool written = file.open(QIODevice::WriteOnly);
    for (const QByteArray& piece : pieces)
        written = written && file.write(piece) == piece.size();
    if (!written || !file.commit())
        return file.errorString();
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::nullopt;
}

Defaults::Pieces Defaults::contentLocked() const
{
    std::string text = m_values->dump(2, ' ', false, json::error_handler_t::replace);
    if (m_kept.empty())
        return {QByteArray::fromStdString(text + '\n')};
    // The values kept unread go back as they were read, after the others: neither serialised
    // nor copied again.
    Pieces pieces;
    if (m_values->empty()) {
        pieces.emplace_back("{");
    } else {
        text.resize(text.size() - 2); // the closing "\n}"
        pieces.push_back(QByteArray::fromStdString(text) + ',');
    }
    bool first = true;
    for (const auto& [name, kept] : m_kept) {
        pieces.push_back((std::exchange(first, false) ? "\n  " : ",\n  ") + kept.key + ": ");
        pieces.push_back(kept.value);
    }
    pieces.emplace_back("\n}\n");
    return pieces;
}

std::optional<Defaults::FileStamp> Defaults::stamp() const
{
    struct stat status { };
    if (::stat(QFile::encodeName(m_path).constData(), &status) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return FileStamp{qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size), nanoseconds(status.st_mtim),
        nanoseconds(status.st_ctim)};
}

void Defaults::remember(const QByteArray& content, std::optional<FileStamp> stamp)
{
    m_lastContent = content.size() > largestValue ? QByteArray() : content;
    m_lastStamp = stamp;
}

bool Defaults::saveFromAnyThread()
{
    // Long enough for a save of the GUI thread under way to end, short enough for a program
    // that is being ended.
    constexpr std::chrono::milliseconds lockWait(1000);
    std::unique_lock saving(m_saving, std::defer_lock);
    if (!saving.try_lock_for(lockWait))
        return false;
    std::optional<Pieces> content;
    {
        std::unique_lock lock(m_mutex, std::defer_lock);
        if (!lock.try_lock_for(lockWait))
            return false;
        if (!m_pending.empty() || m_rewrite)
            content = contentLocked();
    }
    if (!m_writable)
        return false;
    // The writes stay pending: should the GUI thread get to its own save, it makes it.
    if (const std::optional<QString> error = content ? write(*content) : std::nullopt) {
        qCWarning(lcPlatform, "defaults: could not save %s: %s", qPrintable(m_path), qPrintable(*error));
        return false;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    // The file's data is on the disk once saved; its name is once the folder is.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
    return true;
}

// Loading and outside changes

std::optional<QByteArray> Defaults::readFile() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<Defaults::Read> Defaults::parseValues(const QByteArray& content) const
{
    const std::optional<std::vector<RawMember>> members = objectMembers(content);
    const auto tooLong = [](const RawMember& member) { return member.value.size() > largestValue; };
    Read read;
    std::vector<std::string> leftOut;
    if (!members || std::ranges::none_of(*members, tooLong)) {
        read.values = parseJsonObject<json>(content, leftOut);
        if (read.values.is_discarded() && !members)
            return std::nullopt;
        if (leftOut.empty() && !read.values.is_discarded())
            return read;
    }

    if (!members)
        return std::nullopt;
    // Member by member: by name, a later member winning as it does in a parse; the values that
    // do not read as JSON set aside; the text that is parsed is the file's less those and the
    // values too long to be read.
    std::map<std::string, RawMember> named;
    for (const RawMember& member : *members) {
        std::optional<std::string> key = memberName(member.key);
        // Checked as the parser would check it, but nothing is made of it.
        if (!key || !json::accept(member.value.begin(), member.value.end())) {
            read.spoiled.push_back({member.key.toByteArray(), member.value.toByteArray()});
            continue;
        }
        named[std::move(*key)] = member;
    }
    QByteArray readable = "{";
    for (const auto& [key, member] : named) {
        if (tooLong(member)) {
            qCWarning(lcPlatform,
                "defaults: the value of \"%s\" in %s is %lld bytes long, more than %lld; it is "
                "kept as it is, unread",
                key.c_str(), qPrintable(m_path), qlonglong(member.value.size()), qlonglong(largestValue));
            read.kept[key] = {member.key.toByteArray(), member.value.toByteArray()};
            continue;
        }
        if (readable.size() > 1)
            readable += ',';
        readable += member.key;
        readable += ':';
        readable += member.value;
    }
    readable += '}';

    read.values = parseJsonObject<json>(readable, leftOut);
    if (read.values.is_discarded())
        return std::nullopt;
    for (const std::string& key : leftOut) {
        qCWarning(lcPlatform,
            "defaults: the value of \"%s\" in %s nests deeper than %d levels; it is kept as it is, "
            "unread",
            key.c_str(), qPrintable(m_path), jsonDepthLimit);
        const RawMember& member = named.at(key);
        read.kept[key] = {member.key.toByteArray(), member.value.toByteArray()};
    }
    return read;
}

std::optional<QByteArray> Defaults::settled(QByteArray content) const
{
    for (int round = 0; round < settleRounds && !objectMembers(content); ++round) {
        QThread::msleep(settleMs);
        std::optional<QByteArray> again = readFile();
        if (!again)
            return std::nullopt;
        if (*again == content)
            break;
        content = std::move(*again);
    }
    return content;
}

void Defaults::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    std::optional<FileStamp> stamped = stamp();
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(u"cannot be read (%1)"_s.arg(file.errorString()));
        return;
    }
    QByteArray content = file.readAll();
    file.close();
    std::optional<Read> read = parseValues(content);
    if (!read) {
        // Perhaps another program is writing it right now: it is judged once it stops changing.
        std::optional<QByteArray> last = settled(content);
        if (!last)
            return;
        stamped.reset(); // read again meanwhile
        content = std::move(*last);
        read = parseValues(content);
        if (!read) {
            keepAside(u"is not a JSON object"_s);
            return;
        }
    }
    *m_values = std::move(read->values);
    m_kept = std::move(read->kept);
    remember(content, stamped);
    setAside(read->spoiled);
}

void Defaults::setAside(const std::vector<KeptValue>& spoiled)
{
    if (spoiled.empty())
        return;
    QByteArray text = "{";
    for (const KeptValue& member : spoiled)
        text += (text.size() > 1 ? ",\n  " : "\n  ") + member.key + ": " + member.value;
    text += "\n}\n";
    const QString aside = asidePath();
    QSaveFile file(aside);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        m_writable = false;
        qCCritical(lcPlatform,
            "defaults: %s holds values that do not read as JSON, and they could not be kept aside (%s); "
            "settings will not be saved this run",
            qPrintable(m_path), qPrintable(file.errorString()));
        return;
    }
    for (const KeptValue& member : spoiled) {
        qCWarning(lcPlatform,
            "defaults: the value of %s in %s does not read as JSON; kept it aside in %s and read the rest",
            qPrintable(QString::fromUtf8(member.key)), qPrintable(m_path), qPrintable(aside));
    }
    forgetOldAsides();
    // The file is written again without them.
    {
        std::scoped_lock lock(m_mutex);
        m_rewrite = true;
    }
    scheduleSave();
}

QString Defaults::asidePath() const
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    QString aside = m_path + asideInfix + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = m_path + asideInfix + stamp + u'-' + QString::number(n);
    return aside;
}

void Defaults::keepAside(const QString& why)
{
    const QString aside = asidePath();
    if (QFile::rename(m_path, aside)) {
        qCWarning(lcPlatform, "defaults: %s %s; kept it as %s and started from the defaults", qPrintable(m_path),
            qPrintable(why), qPrintable(aside));
        forgetOldAsides();
        return;
    }
    m_writable = false;
    qCCritical(lcPlatform, "defaults: %s %s and could not be moved aside; settings will not be saved this run",
        qPrintable(m_path), qPrintable(why));
}

void Defaults::forgetOldAsides() const
{
    const QFileInfo file(m_path);
    QDir folder = file.absoluteDir();
    // Their names end in the moment they were set aside, so they sort oldest first.
    const QStringList asides
        = folder.entryList({file.fileName() + asideInfix + u'*'}, QDir::Files | QDir::Hidden, QDir::Name);
    for (qsizetype i = 0; i + keptAsides < asides.size(); ++i)
        folder.remove(asides[i]);
}

void Defaults::watch()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    // A rename over the file ends the watch on it: watch the new one.
    if (!m_watcher.files().contains(m_path) && QFile::exists(m_path))
        m_watcher.addPath(m_path);
}

void Defaults::reloadIfChangedOutside()
{
    watch();
    const std::optional<FileStamp> read = stamp();
    // A file larger than any value may be is known unchanged by its stamp: not read again for
    // every save and every notice of one.
    if (read && read == m_lastStamp && read->size > largestValue) {
        forgetSuspect();
        return;
    }
    const std::optional<QByteArray> content = readFile();
    if (!content)
        return; // removed or mid-replace: the next change tells
    if (*content == m_lastContent) {
        m_lastStamp = read;
        forgetSuspect();
        return;
    }
    if (std::optional<Read> parsed = parseValues(*content)) {
        forgetSuspect();
        takeIn(*content, std::move(*parsed));
        m_lastStamp = read;
        return;
    }
    // Perhaps caught half-written by the program writing it: judged once it stops changing.
    if (m_suspect != content) {
        m_suspect = content;
        m_settle.start();
    }
}

void Defaults::judgeSuspect()
{
    const std::optional<QByteArray> content = readFile();
    if (!content || content != m_suspect) {
        // Changed again or gone meanwhile: looked at afresh.
        forgetSuspect();
        reloadIfChangedOutside();
        return;
    }
    forgetSuspect();
    setAsideAndRepair(u"was changed into something that is not a JSON object"_s);
}

void Defaults::settleNow()
{
    const std::optional<QByteArray> content = settled(*m_suspect);
    m_settle.stop();
    m_suspect.reset();
    if (!content)
        return;
    if (std::optional<Read> parsed = parseValues(*content))
        takeIn(*content, std::move(*parsed));
    else
        setAsideAndRepair(u"was changed into something that is not a JSON object"_s);
}

void Defaults::forgetSuspect()
{
    m_settle.stop();
    // Saves waited for the judgement.
    if (std::exchange(m_suspect, std::nullopt))
        scheduleSave();
}

void Defaults::setAsideAndRepair(const QString& why)
{
    keepAside(why);
    // Put the values in use back, so the file matches the program again.
    {
        std::scoped_lock lock(m_mutex);
        m_rewrite = true;
    }
    scheduleSave();
}

void Defaults::takeIn(const QByteArray& content, Read read)
{
    json& values = read.values;
    KeptValues& kept = read.kept;
    QStringList changed;
    {
        std::scoped_lock lock(m_mutex);
        // Writes of ours not saved yet are newer than the file.
        for (const std::string& key : m_pending) {
            kept.erase(key);
            const auto ours = m_values->find(key);
            if (ours == m_values->end())
                values.erase(key);
            else
                values[key] = *ours;
        }
        for (const auto& [key, value] : values.items()) {
            const auto old = m_values->find(key);
            if (old == m_values->end() || *old != value)
                changed.append(QString::fromStdString(key));
        }
        for (const auto& [key, value] : m_values->items()) {
            if (!values.contains(key))
                changed.append(QString::fromStdString(key));
        }
        *m_values = std::move(values);
        m_kept = std::move(kept);
    }
    remember(content, std::nullopt);
    setAside(read.spoiled);
    if (!changed.isEmpty())
        Q_EMIT changedOutside(changed);
}

} // namespace nivola::platform
