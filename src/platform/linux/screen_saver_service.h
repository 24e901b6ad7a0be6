#pragma once

#include "platform/layer.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>

class QDBusServiceWatcher;

namespace nivola::platform {

// The session's screen-saver service (org.freedesktop.ScreenSaver), answered by the program
// itself where no other program does, so that the programs keeping the display awake through
// it (video players, presentations) can be heard. It only keeps their inhibitors: it never
// blanks, locks or reports itself active. Lives on the GUI thread.
class ScreenSaverService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Most inhibitors one caller may hold, and all callers together; beyond, Inhibit fails.
    static constexpr size_t maxPerCaller = 64;
    static constexpr size_t maxInhibitors = 1024;

    explicit ScreenSaverService(QDBusConnection session, QObject* parent = nullptr);
    ~ScreenSaverService() override;

    // On: takes the service's name when it is free, and again whenever it comes free. Off:
    // gives the name back and forgets every inhibitor.
    void setAnswering(bool on);
    // The program owns the service's name now.
    bool answering() const { return m_owned; }
    // Some caller holds an inhibitor.
    bool held() const { return !m_inhibitors.empty(); }

public Q_SLOTS:
    // The service's methods, as the callers on the bus see them.
    Q_SCRIPTABLE uint Inhibit(const QString& application, const QString& reason);
    Q_SCRIPTABLE void UnInhibit(uint cookie);
    Q_SCRIPTABLE bool GetActive();

private:
    void takeName();
    void forget(const QString& caller);
    void forgetIfGone(const QString& caller);
    size_t heldBy(const QString& caller) const;
    uint32_t nextCookie();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_nameFreed;
    QDBusServiceWatcher* m_callersGone;
    bool m_on = false;
    bool m_owned = false;
    uint32_t m_lastCookie = 0;
    std::map<uint32_t, QString> m_inhibitors; // cookie -> the caller's unique bus name
};

} // namespace nivola::platform
