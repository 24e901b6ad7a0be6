/*
 * Answers the power questions by reading the supply folders afresh on each call, with no cached
 * state, so an unplugged cable shows at the next call. Both methods gather the supplies first,
 * then judge them by their texts.
 */
#include "platform/power_supply_folder.h"

#include "platform/layer.h"

#include <QDir>
#include <QFile>
#include <vector>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

struct Supply {
    QString type, scope, status;
    bool online = false;
};

// Empty when the file is missing or unreadable. The kernel ends the text with a newline, which
// must go for the comparisons below to match.
QString attribute(const QString& folder, const QString& name)
{
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(256)).trimmed();
}

std::vector<Supply> supplies(const QString& folder)
{
    std::vector<Supply> result;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        result.push_back({attribute(path, u"type"_s), attribute(path, u"scope"_s), attribute(path, u"status"_s),
            attribute(path, u"online"_s) == u"1"_s});
    }
    return result;
}

// A supply without a scope file has an empty scope and so counts as the computer's.
bool powersComputer(const Supply& supply)
{
    return (supply.type == u"Battery"_s || supply.type == u"UPS"_s) && supply.scope != u"Device"_s;
}

} // namespace

PowerSupplyFolder::PowerSupplyFolder(QString folder)
    : m_folder(std::move(folder))
{
}

bool PowerSupplyFolder::onBattery() const
{
    bool discharging = false;
    for (const Supply& supply : supplies(m_folder)) {
        // One online supply decides at once: with a mains at "1" and a battery "Discharging", the
        // answer is false. The prefix also takes in types such as "USB_C".
        if ((supply.type == u"Mains"_s || supply.type.startsWith(u"USB"_s)) && supply.online)
            return false;
        if (powersComputer(supply) && supply.status == u"Discharging"_s)
            discharging = true;
    }
    return discharging;
}

bool PowerSupplyFolder::hasBattery() const
{
    const auto all = supplies(m_folder);
    return std::any_of(all.begin(), all.end(), powersComputer);
}

} // namespace nivola::platform
