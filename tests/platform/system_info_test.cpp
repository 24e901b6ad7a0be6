/*
 * Checks the version numbers parsed from a kernel release and the graphics driver found in a
 * folder of cards. The folder is a parameter, so each case builds its own small tree and no result
 * depends on the machine's hardware.
 */
#include "platform/layer.h"
#include "platform/system_info.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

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

// Without asking OpenGL, the graphics card is the kernel's driver of the first card; its
// connectors and folders without a driver are passed over.
TEST(KernelGraphicsDriver, IsTheFirstCardsDriver)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> uevents; // card folder, its device's uevent
        std::optional<QString> driver;
    };
    // The connector's folder names a driver too, so taking it for a card would give "wrong". That
    // case also puts DRIVER on a last line without a newline.
    const Case cases[] = {
        {"no card", {}, std::nullopt},
        {"one card", {{u"card0"_s, "DRIVER=i915\nPCI_ID=8086:9A49\n"}}, u"i915"_s},
        {"a connector first", {{u"card0-HDMI-A-1"_s, "DRIVER=wrong\n"}, {u"card1"_s, "MODALIAS=x\nDRIVER=virtio_gpu"}},
            u"virtio_gpu"_s},
        {"no driver named", {{u"card0"_s, "PCI_ID=1234:1111\n"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const auto& [card, uevent] : c.uevents) {
            ASSERT_TRUE(QDir(folder.path()).mkpath(card + u"/device"_s));
            QFile file(folder.filePath(card + u"/device/uevent"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file closes at the end of each turn, which writes it out before the driver is
            // looked up.
            file.write(uevent);
        }
        EXPECT_EQ(kernelGraphicsDriver(folder.path()), c.driver) << c.what;
    }
}

} // namespace
} // namespace nivola::platform
