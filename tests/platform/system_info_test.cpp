#include "platform/layer.h"
#include "platform/system_info.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

TEST(KernelVersion, TakesTheLeadingNumbersOfTheRelease)
{
    struct Row {
        QString release, expected;
    };
    for (const Row& row :
        {Row{u"6.1.0-18-amd64"_s, u"6.1.0"_s}, Row{u"5.15.153.1-microsoft-standard-WSL2"_s, u"5.15.153"_s},
            Row{u"6.8-rc1"_s, u"6.8.0"_s}, Row{u"4"_s, u"4.0.0"_s}, Row{u"unknown"_s, u"0.0.0"_s}}) {
        EXPECT_EQ(kernelVersion(row.release).text(), row.expected) << qPrintable(row.release);
    }
    EXPECT_EQ(kernelVersion(u"6.1.0-18-amd64"_s).major, 6);
}

} // namespace
} // namespace nivola::platform
