/*
 * Gathers the facts about the install, the program and the computer that go with the usage events,
 * and formats a screen's size as text. Values that can't be found become a placeholder, "?" or for
 * graphics "none", so the map has the same keys on every computer.
 */
#include "core/usage_properties.h"

#include "core/kept_uuid.h"
#include "core/launch_info.h"
#include "core/layer.h"
#include "platform/defaults.h"
#include "platform/machine_info.h"
#include "platform/preferred_languages.h"
#include "platform/system_info.h"

#include <QLocale>
#include <QScreen>
#include <QTimeZone>
#include <cmath>

namespace nivola::core {

using namespace Qt::StringLiterals;

namespace {

constexpr double bytesPerGigabyte = 1024.0 * 1024.0 * 1024.0;

QString orUnknown(const std::optional<QString>& text)
{
    return text.value_or(u"?"_s);
}

QString regionCode()
{
    const QLocale::Territory territory = QLocale::system().territory();
    // The system locale may name no territory; otherwise the result is a code such as "DE".
    if (territory == QLocale::AnyTerritory)
        return u"?"_s;
    return QLocale::territoryToCode(territory);
}

} // namespace

// The identifier is kept in the defaults, so it is the same at the next launch for as long as the
// key stays there.
QString analyticsInstallID(Defaults& defaults)
{
    return keptUUID(defaults, "analyticsID");
}

QVariantMap superProperties(Defaults& defaults, const std::optional<QString>& modelName, bool hasBattery)
{
    const KernelVersion os = kernelVersion();
    // Serves twice below: as "model_id", and as "model" when the caller passes no model name.
    const std::optional<QString> modelID = MachineInfo().modelIdentifier();
    const QStringList languages = preferredLanguages();
    // Memory is rounded to the nearest whole gigabyte of 1024³ bytes, so 15.8 is reported as 16.
    // The first of the preferred languages stands for the system language.
    return {
        {u"install_id"_s, analyticsInstallID(defaults)},
        {u"session"_s, sessionID()},
        {u"app_version"_s, appVersion()},
        {u"app_build"_s, appBuild()},
        {u"os_major"_s, os.major},
        {u"os_version"_s, os.text()},
        {u"os_build"_s, orUnknown(kernelBuild())},
        {u"model_id"_s, orUnknown(modelID)},
        {u"model"_s, modelName ? *modelName : orUnknown(modelID)},
        {u"chip"_s, orUnknown(processorName())},
        {u"cores"_s, activeProcessorCount()},
        {u"ram_gb"_s, qint64(std::lround(double(physicalMemory()) / bytesPerGigabyte))},
        {u"gpu"_s, graphicsDeviceName().value_or(u"none"_s)},
        {u"has_battery"_s, hasBattery},
        // No translation layer runs programs of another architecture here.
        {u"rosetta"_s, false},
        {u"region"_s, regionCode()},
        {u"system_language"_s, languages.isEmpty() ? u"?"_s : languages.constFirst()},
        {u"timezone"_s, QString::fromUtf8(QTimeZone::systemTimeZoneId())},
        {u"arch"_s, buildArchitecture()},
    };
}

QString screenSizeText(const QScreen& screen)
{
    const QSize size = screen.geometry().size();
    // The scale is written as a whole number with any fraction dropped: a ratio of 2 ends the text
    // in "@2", and so does 2.5.
    return u"%1x%2@%3"_s.arg(size.width()).arg(size.height()).arg(qint64(screen.devicePixelRatio()));
}

} // namespace nivola::core
