#include "platform/linux/xfce_desktop_pictures.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace nivola::platform {

namespace {

const QString xfconfService = u"org.xfce.Xfconf"_s;
const QString xfconfPath = u"/org/xfce/Xfconf"_s;
const QString xfconfInterface = u"org.xfce.Xfconf"_s;
const QString channel = u"xfce4-desktop"_s;
const QString backdrop = u"/backdrop"_s;
const QString singleWorkspaceMode = u"/backdrop/single-workspace-mode"_s;
const QString singleWorkspaceNumber = u"/backdrop/single-workspace-number"_s;
constexpr int replyTimeoutMs = 1000;
// xfdesktop's "zoomed": filled into the screen and cropped.
constexpr int zoomed = 5;
// "none": the workspace shows its colour alone.
constexpr int noImage = 0;
// The most backdrop settings kept: far more than any number of monitors and workspaces makes.
constexpr size_t mostProperties = 8192;

bool underBackdrop(const QString& property)
{
    return property.startsWith(backdrop + u'/');
}

// Only plain values are kept; colours and lists are of no use here.
std::optional<QVariant> plain(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return value;
    default:
        return std::nullopt;
    }
}

QDBusMessage call(const QDBusConnection& bus, const QString& method, const QVariantList& arguments)
{
    return callNow(bus, xfconfService, xfconfPath, xfconfInterface, method, arguments, replyTimeoutMs);
}

} // namespace

std::unique_ptr<XfceDesktopPictures> XfceDesktopPictures::open(
    const QDBusConnection& bus, Session session, QObject* parent)
{
    if (!bus.isConnected())
        return nullptr;
    std::unique_ptr<XfceDesktopPictures> pictures(new XfceDesktopPictures(bus, std::move(session), parent));
    if (!pictures->load())
        return nullptr;
    return pictures;
}

XfceDesktopPictures::XfceDesktopPictures(const QDBusConnection& bus, Session session, QObject* parent)
    : DesktopPictures(parent)
    , m_bus(bus)
    , m_session(std::move(session))
{
}

bool XfceDesktopPictures::load()
{
    const auto readAll = [this] {
        QDBusMessage ask
            = QDBusMessage::createMethodCall(xfconfService, xfconfPath, xfconfInterface, u"GetAllProperties"_s);
        ask.setArguments({channel, backdrop});
        return m_bus.call(ask, QDBus::Block, replyTimeoutMs);
    };
    // xfconf's own errors (a channel not made yet) are an answer; the bus's are not.
    const auto answers = [](const QDBusMessage& reply) {
        return reply.type() == QDBusMessage::ReplyMessage
            || (reply.type() == QDBusMessage::ErrorMessage && reply.errorName().startsWith(xfconfInterface));
    };
    // The first asking starts xfconfd where no one has yet: signals are only taken from the
    // service's owner, who must be there to be known.
    if (!answers(readAll()))
        return false;
    // The slots take the whole message: their arguments' types need no registering first.
    const bool changes = m_bus.connect(
        xfconfService, xfconfPath, xfconfInterface, u"PropertyChanged"_s, this, SLOT(propertyChanged(QDBusMessage)));
    const bool removals = m_bus.connect(
        xfconfService, xfconfPath, xfconfInterface, u"PropertyRemoved"_s, this, SLOT(propertyRemoved(QDBusMessage)));
    if (!changes || !removals)
        qCWarning(lcPlatform) << "the desktop picture is not followed as xfconf changes it";
    // Read again after the signals are asked for, on the same connection, so the bus has taken
    // the asking first: no change falls between the two.
    const QDBusMessage reply = readAll();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariantMap all = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            if (underBackdrop(it.key()))
                keep(it.key(), it.value());
        }
    }
    return answers(reply);
}

void XfceDesktopPictures::propertyChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments[0].toString() != channel || !underBackdrop(arguments[1].toString()))
        return;
    keep(arguments[1].toString(), arguments[2].value<QDBusVariant>().variant());
    Q_EMIT changed();
}

void XfceDesktopPictures::propertyRemoved(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 2 || arguments[0].toString() != channel || !underBackdrop(arguments[1].toString()))
        return;
    // A branch removed says so for its root alone.
    const QString property = arguments[1].toString();
    const QString branch = property + u'/';
    std::erase_if(
        m_properties, [&](const auto& entry) { return entry.first == property || entry.first.startsWith(branch); });
    Q_EMIT changed();
}

void XfceDesktopPictures::keep(const QString& property, const QVariant& value)
{
    std::optional<QVariant> kept = plain(value);
    if (!kept) {
        m_properties.erase(property);
        return;
    }
    if (m_properties.size() >= mostProperties && !m_properties.contains(property))
        return;
    m_properties.insert_or_assign(property, std::move(*kept));
}

QString XfceDesktopPictures::place(const QString& screen) const
{
    int workspace = 0;
    const auto single = m_properties.find(singleWorkspaceMode);
    if (single != m_properties.end() && single->second.toBool()) {
        const auto number = m_properties.find(singleWorkspaceNumber);
        workspace = number != m_properties.end() ? number->second.toInt() : 0;
    } else if (m_session.workspace) {
        workspace = m_session.workspace().value_or(0);
    }
    return u"/backdrop/screen0/monitor%1/workspace%2"_s.arg(screen).arg(workspace);
}

std::optional<QString> XfceDesktopPictures::pictureFile(const QString& screen)
{
    // A name with a slash would name another monitor's settings.
    if (screen.isEmpty() || screen.contains(u'/'))
        return std::nullopt;
    const QString at = place(screen);
    const auto style = m_properties.find(at + u"/image-style"_s);
    if (style != m_properties.end() && style->second.toInt() == noImage)
        return std::nullopt;
    const auto image = m_properties.find(at + u"/last-image"_s);
    if (image == m_properties.end())
        return std::nullopt;
    QString file = image->second.toString();
    if (file.startsWith(u"file:"_s))
        file = QUrl(file).toLocalFile();
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        return std::nullopt;
    return file;
}

bool XfceDesktopPictures::write(const QString& property, const QVariant& value)
{
    const QDBusMessage reply
        = call(m_bus, u"SetProperty"_s, {channel, property, QVariant::fromValue(QDBusVariant(value))});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPlatform) << "xfconf refused" << property << reply.errorMessage();
        return false;
    }
    keep(property, value);
    return true;
}

bool XfceDesktopPictures::setPicture(const QString& file, const std::optional<QString>& screen)
{
    const QFileInfo info(file);
    if (!info.isAbsolute() || !info.isFile() || !info.isReadable()) {
        qCWarning(lcPlatform) << "the desktop picture" << file << "cannot be read";
        return false;
    }
    const QStringList screens = m_session.screens ? m_session.screens() : QStringList();
    QStringList targets = screens;
    if (screen)
        targets = screens.contains(*screen) ? QStringList{*screen} : QStringList();
    if (targets.isEmpty() || std::any_of(targets.begin(), targets.end(), [](const QString& name) {
            return name.isEmpty() || name.contains(u'/');
        })) {
        qCWarning(lcPlatform) << "no screen" << screen.value_or(QString()) << "to show the desktop picture on";
        return false;
    }

    // What was there before, to put back when xfconf refuses part of it: asked of xfconf, since
    // its signals may not all have come yet.
    std::vector<std::pair<QString, std::optional<QVariant>>> written;
    const auto put = [&](const QString& property, const QVariant& value) {
        const QDBusMessage before = call(m_bus, u"GetProperty"_s, {channel, property});
        written.emplace_back(property,
            answered(before) ? plain(before.arguments().constFirst().value<QDBusVariant>().variant()) : std::nullopt);
        return write(property, value);
    };
    bool done = true;
    for (const QString& target : targets) {
        const QString at = place(target);
        done = put(at + u"/image-style"_s, zoomed) && put(at + u"/last-image"_s, file);
        if (!done)
            break;
    }
    if (done)
        return true;
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        const auto& [property, before] = *it;
        if (before) {
            write(property, *before);
        } else {
            call(m_bus, u"ResetProperty"_s, {channel, property, false});
            m_properties.erase(property);
        }
    }
    return false;
}

} // namespace nivola::platform
