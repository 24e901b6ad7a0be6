/*
 * Picks the newest report file of this program in a folder and flattens it into one map of named
 * properties. `readCrashReport` skips the file's first line, parses the rest as JSON and hands the
 * body to a row of readers, which each add their own keys to the shared result. A part that is
 * missing or of the wrong type is left out, so a partial report still gives partial properties.
 * Backtraces become text through `framesText` and `frameLine`, which look up image names by index
 * in the report's own image list.
 */
#include "network/crashes.h"
#include "network/layer.h"

#include "network/first_characters.h"
#include "network/json_variant.h"
#include "platform/bounded_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <algorithm>

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

constexpr int longestFormattedBacktrace = 40; // frames formatted per backtrace
constexpr qsizetype longestRuntimeMessage = 1000; // characters
constexpr qsizetype longestReportText = 6000; // characters of a report that is not read
const QString reportExtension = u"ips"_s;

QString programName()
{
    // The name serves as a file name prefix in `readCrashReport`. An empty one would match all
    // files there, hence the fallback.
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? u"Nivola"_s : name;
}

// `value` must be a string, as `get` throws on another type; the callers check that first.
QString text(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// A value as text: a text as it is, anything else as JSON writes it.
QString anyText(const Json& value)
{
    return value.is_string() ? text(value) : QString::fromStdString(value.dump());
}

// An empty list passes, while a single element of another kind rejects the whole list.
bool isListOfObjects(const Json& value)
{
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_object(); });
}

bool isListOfTexts(const Json& value)
{
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
}

// The pointer borrows from `object` and lasts only as long as that value stays unchanged. A
// missing key gives a null pointer, but a key holding JSON null gives a valid pointer to a null
// value, so `copy` tests for both.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Copies `object[key]` unchanged into `result[name]` when it is there.
void copy(const Json& object, const char* key, QVariantMap& result, const QString& name)
{
    if (const Json* value = member(object, key); value && !value->is_null())
        result.insert(name, toVariant(*value));
}

void readException(const Json& body, QVariantMap& result)
{
    const Json* exception = member(body, "exception");
    if (!exception || !exception->is_object())
        return;
    copy(*exception, "type", result, u"exception_type"_s);
    copy(*exception, "signal", result, u"signal"_s);
    copy(*exception, "subtype", result, u"exception_subtype"_s);
    copy(*exception, "codes", result, u"exception_codes"_s);
}

void readTermination(const Json& body, QVariantMap& result)
{
    const Json* termination = member(body, "termination");
    if (!termination || !termination->is_object())
        return;
    // The key order fixes the word order, and missing keys leave no gap: a namespace "A" and an
    // indicator 5 without a reason give "A 5".
    QStringList parts;
    for (const char* key : {"namespace", "indicator", "reason"}) {
        if (const Json* value = member(*termination, key))
            parts.append(anyText(*value));
    }
    result.insert(u"termination"_s, parts.join(u' '));
}

void readRuntimeMessages(const Json& body, QVariantMap& result)
{
    const Json* messages = member(body, "asi");
    if (!messages || !messages->is_object())
        return;
    // The member names under "asi" are dropped and the lines of all its text lists run together.
    // The length limit applies to the joined text, not to each line.
    QStringList lines;
    for (const Json& value : *messages) {
        if (!isListOfTexts(value))
            continue;
        for (const Json& line : value)
            lines.append(text(line));
    }
    result.insert(u"runtime_message"_s, firstCharacters(lines.join(u'\n'), longestRuntimeMessage));
}

void readSystem(const Json& body, QVariantMap& result)
{
    // Copied before the check of "osVersion", so that the uptime survives when that part is
    // missing.
    copy(body, "uptime", result, u"mac_uptime"_s);
    const Json* os = member(body, "osVersion");
    if (!os || !os->is_object())
        return;
    const Json* train = member(*os, "train");
    const Json* build = member(*os, "build");
    result.insert(u"report_os"_s, (train ? anyText(*train) : QString()) + u' ' + (build ? anyText(*build) : QString()));
}

// An integer "faultingThread" decides alone, and a negative one means no thread, without a look at
// the flags. Otherwise the first thread marked "triggered" is taken, or else thread 0. The index
// may lie past the end, such as 12 with five threads or 0 with none, so the caller must check it
// against the list.
std::optional<std::size_t> crashedThread(const Json& body, const Json& threads)
{
    if (const Json* faulting = member(body, "faultingThread"); faulting && faulting->is_number_integer()) {
        const qint64 index = faulting->get<qint64>();
        return index < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(index));
    }
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const Json* triggered = member(threads[i], "triggered");
        if (triggered && triggered->is_boolean() && triggered->get<bool>())
            return i;
    }
    return 0;
}

void readBacktraces(const Json& body, QVariantMap& result)
{
    const Json* imagesValue = member(body, "usedImages");
    // A missing or malformed list becomes an empty one, so the code below needs no special case;
    // without images, frames show "?" as their image.
    const Json images = imagesValue && isListOfObjects(*imagesValue) ? *imagesValue : Json::array();
    const Json* threadsValue = member(body, "threads");
    const Json threads = threadsValue && isListOfObjects(*threadsValue) ? *threadsValue : Json::array();

    const std::optional<std::size_t> crashed = crashedThread(body, threads);
    if (crashed && *crashed < threads.size()) {
        const Json& thread = threads[*crashed];
        result.insert(u"crashed_thread"_s, qint64(*crashed));
        // The queue stands in only when the thread has no "name" member at all.
        if (member(thread, "name"))
            copy(thread, "name", result, u"crashed_thread_name"_s);
        else
            copy(thread, "queue", result, u"crashed_thread_name"_s);
        const Json* frames = member(thread, "frames");
        result.insert(
            u"frames"_s, Crashes::framesText(frames && isListOfObjects(*frames) ? *frames : Json::array(), images));
    }
    // Read independently of the crashed thread, so these frames are kept even when no such thread
    // was found.
    if (const Json* last = member(body, "lastExceptionBacktrace"); last && isListOfObjects(*last))
        result.insert(u"exception_frames"_s, Crashes::framesText(*last, images));
}

QString hex(qint64 number)
{
    // The negation is done unsigned because the smallest 64-bit integer has no positive
    // counterpart in the signed type. For example, -255 gives "-ff" and 255 gives "ff".
    return number < 0 ? u"-"_s + QString::number(-quint64(number), 16) : QString::number(number, 16);
}

} // namespace

std::optional<QString> crashReportsFolder()
{
    const QString folder = QProcessEnvironment::systemEnvironment().value(u"NIVOLA_CRASH_REPORTS"_s);
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

std::optional<QVariantMap> Crashes::readCrashReport(const QDateTime& after, const QString& folder)
{
    const QString name = programName();
    std::optional<QFileInfo> newest;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files)) {
        if (!entry.fileName().startsWith(name) || entry.suffix() != reportExtension)
            continue;
        const QDateTime modified = entry.lastModified();
        // Strictly later: a report stamped exactly at `after` is passed over. `report` gives the
        // previous run's launch as `after`, which keeps out reports from before that run.
        if (!modified.isValid() || modified <= after)
            continue;
        if (!newest || modified > newest->lastModified())
            newest = entry;
    }
    if (!newest)
        return std::nullopt;

    QFile file(newest->filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Checked beforehand because `fromUtf8` would silently put replacement characters in place of
    // bad bytes.
    if (!QUtf8StringView(bytes).isValidUtf8())
        return std::nullopt;
    const QString content = QString::fromUtf8(bytes);

    QVariantMap result{
        {u"report"_s, newest->fileName()},
        {u"report_at"_s, newest->lastModified().toUTC().toString(Qt::ISODate)},
    };
    const qsizetype lineEnd = content.indexOf(u'\n');
    // The body starts after the first line feed. Without one, `indexOf` gives -1 and `mid(0)`
    // would return the whole text, so that case is set apart here and again below.
    const QByteArray bodyText = lineEnd < 0 ? QByteArray() : content.mid(lineEnd + 1).toUtf8();
    const Json body = parseJsonOrDiscarded<Json>(bodyText);
    // A body that can't be used still counts as a report: its raw text is returned, shortened,
    // beside the file name and time, and `report` still names the event "crashed".
    if (lineEnd < 0 || !body.is_object()) {
        result.insert(u"report_text"_s, firstCharacters(content, longestReportText));
        return result;
    }
    readException(body, result);
    readTermination(body, result);
    readRuntimeMessages(body, result);
    readSystem(body, result);
    readBacktraces(body, result);
    return result;
}

QString Crashes::framesText(const Json& frames, const Json& images)
{
    QStringList lines;
    for (const Json& frame : frames) {
        // Each frame adds one line, so the line count is the frame count; of 65 frames the first
        // 40 are kept.
        if (lines.size() == longestFormattedBacktrace)
            break;
        lines.append(frameLine(frame, images));
    }
    return lines.join(u'\n');
}

// With image index 1 naming "libfoo", offset 4096, symbol "run" and symbol location 12, the line
// is "libfoo+0x1000 run+12": the offset is hexadecimal, the location decimal. A frame with none of
// these gives "?+0x0".
QString Crashes::frameLine(const Json& frame, const Json& images)
{
    QString image = u"?"_s;
    if (const Json* index = member(frame, "imageIndex"); index && index->is_number_integer()) {
        const qint64 i = index->get<qint64>();
        // The index comes from the file, so it is checked at both ends before it is used; outside
        // the list the image stays "?".
        if (i >= 0 && std::size_t(i) < images.size()) {
            if (const Json* name = member(images[std::size_t(i)], "name"); name && name->is_string())
                image = text(*name);
        }
    }
    const Json* offset = member(frame, "imageOffset");
    QString line = image + u"+0x"_s + hex(offset && offset->is_number_integer() ? offset->get<qint64>() : 0);
    if (const Json* symbol = member(frame, "symbol"); symbol && symbol->is_string()) {
        line += u' ' + text(*symbol);
        if (const Json* location = member(frame, "symbolLocation"); location && location->is_number_integer())
            line += u'+' + QString::number(location->get<qint64>());
    }
    return line;
}

} // namespace nivola::network
