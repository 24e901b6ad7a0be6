#pragma once

#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "platform/defaults.h"
#include "platform/null_desktop.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "visitors/layer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::visitors {

// What the visitors stand on, in a test: settings in a folder of the test's own, a clock it
// moves, the events recorded, no window levels and a compositor it sets.
class VisitorServicesTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(QStringLiteral("defaults.json"))};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
    AttentionQueue m_attention{m_clock};
    test::FixedRandom m_random;
    NullWindowLevels m_levels;
    test::ManualCompositor m_compositor;
};

} // namespace nivola::visitors
