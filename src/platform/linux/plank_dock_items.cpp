/*
 * Keeps a map from the launchers on plank's docks to their hover points, along with plank's
 * process id, and turns such points into rectangles. A reading is a chain of asynchronous D-Bus
 * calls: process id, dock names, launchers of each dock, a point for each launcher, then finish(),
 * which stores the result and emits changed() if it differs. One reading runs at a time, guarded
 * by m_reading; requests arriving meanwhile are folded into m_again. itemRects() stands apart and
 * works on its arguments alone.
 */
#include "platform/linux/plank_dock_items.h"

#include "platform/clock.h"
#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"

#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString plankService = u"net.launchpad.plank"_s;
const QString docksPath = u"/net/launchpad/plank"_s;
const QString itemsInterface = u"net.launchpad.plank.Items"_s;
// How long plank may take to answer, as long as an unresponsive dock may hold a reading up.
constexpr int answerMilliseconds = 250;
// How long after a reading that moved items to read again, while plank's items slide.
constexpr double settleSeconds = 0.25;

QDBusPendingCall ask(QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
    const QVariantList& arguments = {})
{
    return callLater(bus, plankService, path, interface, method, arguments, answerMilliseconds);
}

// The child nodes named in an introspection reply: plank's docks ("dock1", "dock2"...).
QStringList childNodes(const QString& xml)
{
    QStringList nodes;
    QXmlStreamReader reader(xml);
    int depth = 0;
    // Malformed XML also ends the loop, since atEnd() is true after an error; names found until
    // then are kept.
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 1 is the node being introspected, so its direct children sit at depth 2 and
            // anything nested deeper is passed over.
            if (depth == 2 && reader.name() == u"node"_s) {
                const QString name = reader.attributes().value(u"name"_s).toString();
                // The name becomes one segment of an object path in readItems(), so it must be
                // neither empty nor hold a slash.
                if (!name.isEmpty() && !name.contains(u'/'))
                    nodes.append(name);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return nodes;
}

} // namespace

PlankDockItems::PlankDockItems(QDBusConnection bus, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_clock(clock)
{
    if (!m_bus.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(plankService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // Fires when plank starts as well as when it quits; in the latter case the reading finds no
    // process and empties the map.
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &PlankDockItems::refresh);
    // Items come and go on any of the docks.
    m_bus.connect(plankService, QString(), itemsInterface, u"Changed"_s, this, SLOT(refresh()));
    refresh();
}

void PlankDockItems::refresh()
{
    if (!m_bus.isConnected())
        return;
    // However many requests come in during a reading, they lead to one more: three signals set the
    // same flag, and finish() starts a single new reading.
    if (m_reading) {
        m_again = true;
        return;
    }
    m_reading = true;
    readOwner();
}

void PlankDockItems::readOwner()
{
    const QString bus = u"org.freedesktop.DBus"_s;
    whenAnswered(callLater(m_bus, bus, u"/org/freedesktop/DBus"_s, bus, u"GetConnectionUnixProcessID"_s, {plankService},
                     answerMilliseconds),
        this, [this](const QDBusMessage& reply) {
            if (!answered(reply)) {
                finish(std::nullopt, {}); // plank is not running
                return;
            }
            readDocks(int32_t(reply.arguments().constFirst().toUInt()));
        });
}

void PlankDockItems::readDocks(int32_t pid)
{
    whenAnswered(ask(m_bus, docksPath, u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s), this,
        [this, pid](const QDBusMessage& reply) {
            // Without an answer the reading goes on with no docks, so the process id is still
            // passed along.
            const QStringList docks
                = answered(reply) ? childNodes(reply.arguments().constFirst().toString()) : QStringList();
            readItems(pid, docks);
        });
}

void PlankDockItems::readItems(int32_t pid, const QStringList& docks)
{
    // Two calls per dock, persistent before transient, which the indexing of the replies relies
    // on: for the second dock, d = 1, they are replies 2 and 3.
    std::vector<QDBusPendingCall> calls;
    for (const QString& dock : docks) {
        const QString path = docksPath + u'/' + dock;
        calls.push_back(ask(m_bus, path, itemsInterface, u"GetPersistentApplications"_s));
        calls.push_back(ask(m_bus, path, itemsInterface, u"GetTransientApplications"_s));
    }
    whenAllAnswered(std::move(calls), this, [this, pid, docks](const std::vector<QDBusMessage>& replies) {
        // Launchers per dock, in the order of `docks`, joined by an empty entry.
        QStringList launchers;
        for (qsizetype d = 0; d < docks.size(); ++d) {
            for (size_t half = 0; half < 2; ++half) {
                const QDBusMessage& reply = replies[size_t(d) * 2 + half];
                if (answered(reply))
                    launchers += reply.arguments().constFirst().toStringList();
            }
            // Added even when a dock gave no launchers, so that readPoints() stays in step. Two
            // launchers a and b on the first dock and c on the second give a, b, "", c, "".
            launchers.append(QString());
        }
        readPoints(pid, docks, launchers);
    });
}

void PlankDockItems::readPoints(int32_t pid, const QStringList& docks, const QStringList& launchers)
{
    std::vector<QDBusPendingCall> calls;
    // Runs parallel to the calls, as the separators in `launchers` get no call: asked[i] is the
    // launcher that replies[i] is about.
    std::vector<QString> asked;
    qsizetype dock = 0;
    for (const QString& launcher : launchers) {
        if (launcher.isEmpty()) {
            ++dock;
            continue;
        }
        calls.push_back(ask(m_bus, docksPath + u'/' + docks[dock], itemsInterface, u"GetHoverPosition"_s, {launcher}));
        asked.push_back(launcher);
    }
    whenAllAnswered(std::move(calls), this, [this, pid, asked](const std::vector<QDBusMessage>& replies) {
        std::map<QUrl, QPoint> items;
        for (size_t i = 0; i < replies.size(); ++i) {
            const QVariantList answer = replies[i].arguments();
            // (x, y, dock position, found)
            if (!answered(replies[i]) || answer.size() < 4 || !answer[3].toBool())
                continue;
            const QUrl url(asked[i]);
            // Launchers that are not local files are dropped. The map holds one point per file, so
            // for a launcher on two docks the later dock's point stays.
            if (url.isLocalFile())
                items[standardizedFileUrl(url)] = QPoint(answer[0].toInt(), answer[1].toInt());
        }
        finish(pid, std::move(items));
    });
}

void PlankDockItems::finish(std::optional<int32_t> pid, std::map<QUrl, QPoint> items)
{
    // Must be cleared before refresh() is called below, which would otherwise just set m_again and
    // return, leaving no reading under way.
    m_reading = false;
    const bool differs = pid != m_pid || items != m_items;
    m_pid = pid;
    m_items = std::move(items);
    if (std::exchange(m_again, false)) {
        refresh();
    } else if (differs) {
        // A changed result is read again after the delay, and so on until two readings in a row
        // agree; an unchanged one sets no timer.
        m_checkAgain = true;
        m_clock.after(settleSeconds, this, [this] {
            m_checkAgain = false;
            refresh();
        });
    }
    if (differs)
        Q_EMIT changed();
}

// Gives each point a rectangle centred on it along the ledge and as deep as the ledge across it.
// The width along the ledge is the smallest gap between neighbours, but at most the ledge's
// thickness. On a bottom ledge 60 high, points at x = 100, 148 and 196 give a width of 48, and the
// first rectangle starts at 100 - 24 = 76. A lone point gets the full 60.
std::map<QUrl, QRect> itemRects(const QRect& ledge, DockEdge edge, const std::map<QUrl, QPoint>& points)
{
    const bool across = edge == DockEdge::bottom || edge == DockEdge::top;
    std::vector<int> along;
    along.reserve(points.size());
    for (const auto& [url, point] : points)
        along.push_back(across ? point.x() : point.y());
    // The map is ordered by URL, not by place, so positions are sorted to make neighbours
    // adjacent.
    std::sort(along.begin(), along.end());
    int side = across ? ledge.height() : ledge.width();
    for (size_t i = 1; i < along.size(); ++i) {
        // Equal positions are skipped, since a gap of 0 would leave all rectangles without width.
        if (along[i] > along[i - 1])
            side = std::min(side, along[i] - along[i - 1]);
    }
    std::map<QUrl, QRect> rects;
    for (const auto& [url, point] : points) {
        rects[url] = across ? QRect(point.x() - side / 2, ledge.y(), side, ledge.height())
                            : QRect(ledge.x(), point.y() - side / 2, ledge.width(), side);
    }
    return rects;
}

} // namespace nivola::platform
