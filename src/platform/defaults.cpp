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
#include <exception>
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

} // namespace

Defaults::Defaults(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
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
    const auto it = m_values.find(keyText(key));
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

bool Defaults::contains(QAnyStringView key) const
{
    return find(key).has_value();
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
        if (value.is_discarded())
            m_values.erase(name);
        else
            m_values[name] = std::move(value);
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
    std::set<std::string> saving;
    QByteArray content;
    {
        std::scoped_lock lock(m_mutex);
        saving.swap(m_pending);
        m_rewrite = false;
        content = QByteArray::fromStdString(m_values.dump(2, ' ', false, json::error_handler_t::replace) + '\n');
    }
    if (!m_writable)
        return false;

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes a temporary file and renames it over the old one only once complete,
    // so an interrupted save leaves the previous file as it was.
    QSaveFile file(m_path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    if (!saved) {
        qCWarning(lcPlatform, "defaults: could not save %s: %s", qPrintable(m_path), qPrintable(file.errorString()));
        std::scoped_lock lock(m_mutex);
        m_pending.merge(saving);
        m_rewrite = true;
        return false;
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lastContent = content;
    watch();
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

std::optional<json> Defaults::parseValues(const QByteArray& content) const
{
    std::vector<std::string> leftOut;
    json values = parseJsonObject<json>(content, leftOut);
    if (values.is_discarded())
        return std::nullopt;
    for (const std::string& key : leftOut) {
        qCWarning(lcPlatform, "defaults: the value of \"%s\" in %s nests deeper than %d levels; it is left out",
            key.c_str(), qPrintable(m_path), jsonDepthLimit);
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
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(u"cannot be read (%1)"_s.arg(file.errorString()));
        return;
    }
    QByteArray content = file.readAll();
    file.close();
    std::optional<json> parsed = parseValues(content);
    if (!parsed) {
        // Perhaps another program is writing it right now: it is judged once it stops changing.
        std::optional<QByteArray> last = settled(content);
        if (!last)
            return;
        content = std::move(*last);
        parsed = parseValues(content);
        if (!parsed) {
            keepAside(u"is not a JSON object"_s);
            return;
        }
    }
    m_values = std::move(*parsed);
    m_lastContent = content;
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
    const std::optional<QByteArray> content = readFile();
    if (!content)
        return; // removed or mid-replace: the next change tells
    if (*content == m_lastContent) {
        forgetSuspect();
        return;
    }
    if (std::optional<json> parsed = parseValues(*content)) {
        forgetSuspect();
        takeIn(*content, std::move(*parsed));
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
    if (std::optional<json> parsed = parseValues(*content))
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

void Defaults::takeIn(const QByteArray& content, json parsed)
{
    QStringList changed;
    {
        std::scoped_lock lock(m_mutex);
        // Writes of ours not saved yet are newer than the file.
        for (const std::string& key : m_pending) {
            const auto ours = m_values.find(key);
            if (ours == m_values.end())
                parsed.erase(key);
            else
                parsed[key] = *ours;
        }
        for (const auto& [key, value] : parsed.items()) {
            const auto old = m_values.find(key);
            if (old == m_values.end() || *old != value)
                changed.append(QString::fromStdString(key));
        }
        for (const auto& [key, value] : m_values.items()) {
            if (!parsed.contains(key))
                changed.append(QString::fromStdString(key));
        }
        m_values = std::move(parsed);
    }
    m_lastContent = content;
    if (!changed.isEmpty())
        Q_EMIT changedOutside(changed);
}

} // namespace nivola::platform
