#pragma once

#include "core/app_settings.h"
#include "core/saved_mirrors.h"
#include "core/usage_events.h"
#include "platform/defaults.h"
#include "platform/power_source.h"
#include "support/layer.h"
#include "support/manual_clock.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace nivola::test {

// A power source the test sets; it counts how often it was read.
class TestPowerSource final : public PowerSource {
public:
    bool onBattery() const override
    {
        ++reads;
        return battery;
    }
    bool hasBattery() const override { return true; }
    bool lowPowerMode() const override
    {
        ++reads;
        return saving;
    }
    // Switches to or from the battery and announces it, as the system's source does.
    void plug(bool onBatteryNow)
    {
        battery = onBatteryNow;
        Q_EMIT changed();
    }

    bool battery = false;
    bool saving = false;
    mutable int reads = 0;
};

// Usage events that keep every event they are handed, allowed or not, with the stopwatches of
// the real reports.
class RecordedEvents final : public UsageEvents {
public:
    RecordedEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }

    struct Event {
        QString name;
        QVariantMap properties;
    };

    void capture(const QString& name, const QVariantMap& properties = {}) override
    {
        events.push_back({name, properties});
    }
    void setDistinctID(const QString& id) override { distinctID = id; }
    void setLaunchProperties(const QVariantMap& properties) override { launchProperties = properties; }

    QStringList names() const
    {
        QStringList result;
        for (const Event& event : events)
            result.append(event.name);
        return result;
    }

    std::vector<Event> events;
    QString distinctID;
    QVariantMap launchProperties;
};

// The settings store on a defaults file of its own, with a power source and usage events the
// test holds, and the mirrors it writes put back after the test. `launch` starts the program (again): the store and the
// defaults are made anew from the file, as after a relaunch.
class SettingsTest : public MirrorsTest {
protected:
    QString path() const { return m_folder.filePath(QStringLiteral("defaults.json")); }

    // The defaults as stored now; before the first launch, to seed them.
    Defaults& stored()
    {
        if (!m_defaults)
            m_defaults = std::make_unique<Defaults>(path());
        return *m_defaults;
    }

    // The file's content as it is saved now.
    nlohmann::json savedFile()
    {
        stored().sync();
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return nlohmann::json::object();
        const QByteArray content = file.readAll();
        return nlohmann::json::parse(content.cbegin(), content.cend(), nullptr, false);
    }

    AppSettings& launch()
    {
        m_settings.reset();
        m_events.reset();
        m_defaults.reset();
        m_events = std::make_unique<RecordedEvents>(stored(), m_clock);
        m_settings = std::make_unique<AppSettings>(stored(), m_power, *m_events);
        return *m_settings;
    }

    AppSettings& settings() { return *m_settings; }
    RecordedEvents& events() { return *m_events; }

    QTemporaryDir m_folder;
    ManualClock m_clock;
    TestPowerSource m_power;

private:
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<RecordedEvents> m_events;
    std::unique_ptr<AppSettings> m_settings;
};

} // namespace nivola::test
