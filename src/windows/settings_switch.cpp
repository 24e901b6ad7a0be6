/*
 * Ties a toggle to a setting through two functions: construction reads the getter, and a click
 * writes with the setter, then reads again.
 */
#include "windows/settings_switch.h"

#include "windows/layer.h"

#include <utility>

namespace nivola::windows {

SettingsSwitch::SettingsSwitch(
    const QString& title, std::function<bool()> get, std::function<void(bool)> set, Clock& clock, QWidget* parent)
    : ToggleSwitch(ToggleSwitch::large, clock, parent)
    , m_get(std::move(get))
    , m_set(std::move(set))
{
    setAccessibleName(title);
    setChecked(m_get());
    // setChecked() does not emit clicked, so follow() cannot run the setter again.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        m_set(on);
        follow();
    });
}

void SettingsSwitch::follow()
{
    setChecked(m_get());
}

} // namespace nivola::windows
