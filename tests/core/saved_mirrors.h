#pragma once

#include "core/language_choice.h"
#include "core/settings_mirrors.h"
#include "core/wind.h"
#include "support/layer.h"

#include <gtest/gtest.h>

namespace nivola::test {

// The process-wide mirrors of the settings (the current language, the current wind and the others
// of core/settings_mirrors.h) as they were when it was made, put back when it goes, whether the
// test passed or failed, so that no test leaks them into the next. Every test that sets them, or
// makes a settings store (which writes them), holds one.
class SavedMirrors {
public:
    SavedMirrors() = default;
    SavedMirrors(const SavedMirrors&) = delete;
    SavedMirrors& operator=(const SavedMirrors&) = delete;

    ~SavedMirrors()
    {
        setCurrentLanguage(m_language);
        currentWind = m_wind;
        currentThingsBehindWindows = m_thingsBehindWindows;
        currentVisitorsAway = m_visitorsAway;
        currentOftenVisits = m_oftenVisits;
        currentAcrossScreens = m_acrossScreens;
    }

private:
    const Language m_language = currentLanguage();
    const Wind m_wind = currentWind;
    const bool m_thingsBehindWindows = currentThingsBehindWindows;
    const VisitorSet m_visitorsAway = currentVisitorsAway;
    const bool m_oftenVisits = currentOftenVisits;
    const bool m_acrossScreens = currentAcrossScreens;
};

// A test that changes the mirrors: they are put back after it.
class MirrorsTest : public ::testing::Test {
private:
    SavedMirrors m_saved;
};

} // namespace nivola::test
