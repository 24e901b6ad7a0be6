/*
 * Checks that limitSoftwareRendererThreads keeps a thread count the user has set and fills in 2
 * when it is unset, with guards that put the process's environment back for later tests.
 */
#include "platform/software_renderer.h"
#include "weather/layer.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

// Restores an environment variable when it goes.
class KeptVariable {
public:
    explicit KeptVariable(const char* name)
        : m_name(name)
        , m_set(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {
    }
    ~KeptVariable()
    {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    // Kept apart from the value because qgetenv gives an empty array for an unset variable as well
    // as for an empty one.
    bool m_set;
    QByteArray m_value;
};

TEST(SoftwareRenderer, UsesTwoThreadsUnlessTheUserChose)
{
    const KeptVariable threads("LP_NUM_THREADS");
    const KeptVariable software("LIBGL_ALWAYS_SOFTWARE");

    qputenv("LP_NUM_THREADS", "7");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    limitSoftwareRendererThreads();
    EXPECT_EQ(qgetenv("LP_NUM_THREADS"), "7");

    qunsetenv("LP_NUM_THREADS");
    limitSoftwareRendererThreads();
    EXPECT_EQ(qgetenv("LP_NUM_THREADS"), "2");
}

} // namespace
} // namespace nivola::weather
