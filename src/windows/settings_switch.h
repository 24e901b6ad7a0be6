#pragma once

#include "kit/toggle_switch.h"
#include "windows/layer.h"

#include <functional>

namespace nivola::windows {

// A row's switch, bound to a setting: shows the getter's answer and hands a click to the
// setter, then shows what the getter says now (a setter may decline).
class SettingsSwitch final : public ToggleSwitch {
    Q_OBJECT
public:
    SettingsSwitch(const QString& title, std::function<bool()> get, std::function<void(bool)> set, Clock& clock,
        QWidget* parent = nullptr);

    // Shows the getter's answer again.
    void follow();

private:
    std::function<bool()> m_get;
    std::function<void(bool)> m_set;
};

} // namespace nivola::windows
