#include "platform/defaults.h"

#include "platform/bounded_json.h"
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

// One member of an object's text: its key and its value, as they are written.
struct RawMember {
    QByteArrayView key;
    QByteArrayView value;
};

// Finds the members of an object's text by its structure alone, with no recursion and nothing
// parsed: what each value holds is checked by whoever reads it.
class MemberScanner {
public:
    explicit MemberScanner(QByteArrayView text)
        : m_text(text)
    {
    }

    // Nothing when the text is not shaped as one object.
    std::optional<std::vector<RawMember>> members()
    {
        std::vector<RawMember> found;
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_at = 3; // a byte order mark, which the parser skips too
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
        if (!take('}')) {
            while (true) {
                const qsizetype keyStart = m_at;
                if (!string())
                    return std::nullopt;
                const QByteArrayView key = m_text.sliced(keyStart, m_at - keyStart);
                skipSpace();
                if (!take(':'))
                    return std::nullopt;
                skipSpace();
                const qsizetype valueStart = m_at;
                if (!value())
                    return std::nullopt;
                found.push_back({key, m_text.sliced(valueStart, m_at - valueStart)});
                skipSpace();
                if (take('}'))
                    break;
                if (!take(','))
                    return std::nullopt;
                skipSpace();
            }
        }
        skipSpace();
        if (m_at != m_text.size())
            return std::nullopt;
        return found;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace()
    {
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
    }

    bool take(char c)
    {
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    bool string()
    {
        if (!take('"'))
            return false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '\\')
                ++m_at;
            else if (c == '"')
                return true;
        }
        return false;
    }

    bool value()
    {
        if (m_at >= m_text.size())
            return false;
        const char first = m_text[m_at];
        if (first == '"')
            return string();
        if (first == '{' || first == '[') {
            qsizetype depth = 0;
            while (m_at < m_text.size()) {
                const char c = m_text[m_at];
                if (c == '"') {
                    if (!string())
                        return false;
                    continue;
                }
                ++m_at;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        // A number, true, false or null: up to what ends it.
        const qsizetype start = m_at;
        while (m_at < m_text.size() && !isSpace(m_text[m_at]) && m_text[m_at] != ',' && m_text[m_at] != '}'
            && m_text[m_at] != ']')
            ++m_at;
        return m_at > start;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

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

std::optional<json> Defaults::parseValues(const QByteArray& content, KeptValues& kept) const
{
    const std::optional<std::vector<RawMember>> members = MemberScanner(content).members();
    // By name, a later member winning as it does in a parse; made only when a value is kept.
    std::map<std::string, RawMember> named;
    const auto name = [&]() -> bool {
        if (!named.empty() || !members)
            return members.has_value();
        for (const RawMember& member : *members) {
            std::optional<std::string> key = memberName(member.key);
            if (!key)
                return false;
            named[std::move(*key)] = member;
        }
        return true;
    };

    kept.clear();
    // The text that is parsed: the file's, less the values too long to be read.
    QByteArray readable = content;
    const auto tooLong = [](const RawMember& member) { return member.value.size() > largestValue; };
    if (members && std::ranges::any_of(*members, tooLong)) {
        if (!name())
            return std::nullopt;
        readable = "{";
        for (const auto& [key, member] : named) {
            if (!tooLong(member)) {
                if (readable.size() > 1)
                    readable += ',';
                readable += member.key;
                readable += ':';
                readable += member.value;
                continue;
            }
            // Checked as the parser would check it, but nothing is made of it.
            if (!json::accept(member.value.begin(), member.value.end()))
                return std::nullopt;
            qCWarning(lcPlatform,
                "defaults: the value of \"%s\" in %s is %lld bytes long, more than %lld; it is "
                "kept as it is, unread",
                key.c_str(), qPrintable(m_path), qlonglong(member.value.size()), qlonglong(largestValue));
            kept[key] = {member.key.toByteArray(), member.value.toByteArray()};
        }
        readable += '}';
    }

    std::vector<std::string> leftOut;
    json values = parseJsonObject<json>(readable, leftOut);
    if (values.is_discarded())
        return std::nullopt;
    for (const std::string& key : leftOut) {
        qCWarning(lcPlatform,
            "defaults: the value of \"%s\" in %s nests deeper than %d levels; it is kept as it is, "
            "unread",
            key.c_str(), qPrintable(m_path), jsonDepthLimit);
        const auto found = name() ? named.find(key) : named.end();
        if (found != named.end())
            kept[key] = {found->second.key.toByteArray(), found->second.value.toByteArray()};
    }
    return values;
}

std::optional<QByteArray> Defaults::settled(QByteArray content) const
{
    std::vector<std::string> leftOut;
    for (int round = 0; round < settleRounds && parseJsonObject<json>(content, leftOut).is_discarded(); ++round) {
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
    std::optional<FileStamp> read = stamp();
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(u"cannot be read (%1)"_s.arg(file.errorString()));
        return;
    }
    QByteArray content = file.readAll();
    file.close();
    KeptValues kept;
    std::optional<json> parsed = parseValues(content, kept);
    if (!parsed) {
        // Perhaps another program is writing it right now: it is judged once it stops changing.
        std::optional<QByteArray> last = settled(content);
        if (!last)
            return;
        read.reset(); // read again meanwhile
        content = std::move(*last);
        parsed = parseValues(content, kept);
        if (!parsed) {
            keepAside(u"is not a JSON object"_s);
            return;
        }
    }
    *m_values = std::move(*parsed);
    m_kept = std::move(kept);
    remember(content, read);
}

void Defaults::keepAside(const QString& why)
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    QString aside = m_path + asideInfix + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = m_path + asideInfix + stamp + u'-' + QString::number(n);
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
    KeptValues kept;
    if (std::optional<json> parsed = parseValues(*content, kept)) {
        forgetSuspect();
        takeIn(*content, std::move(*parsed), std::move(kept));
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
    KeptValues kept;
    if (std::optional<json> parsed = parseValues(*content, kept))
        takeIn(*content, std::move(*parsed), std::move(kept));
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

void Defaults::takeIn(const QByteArray& content, json read, KeptValues kept)
{
    QStringList changed;
    {
        std::scoped_lock lock(m_mutex);
        // Writes of ours not saved yet are newer than the file.
        for (const std::string& key : m_pending) {
            kept.erase(key);
            const auto ours = m_values->find(key);
            if (ours == m_values->end())
                read.erase(key);
            else
                read[key] = *ours;
        }
        for (const auto& [key, value] : read.items()) {
            const auto old = m_values->find(key);
            if (old == m_values->end() || *old != value)
                changed.append(QString::fromStdString(key));
        }
        for (const auto& [key, value] : m_values->items()) {
            if (!read.contains(key))
                changed.append(QString::fromStdString(key));
        }
        *m_values = std::move(read);
        m_kept = std::move(kept);
    }
    remember(content, std::nullopt);
    if (!changed.isEmpty())
        Q_EMIT changedOutside(changed);
}

} // namespace nivola::platform
