/*
 * Checks what identifies and describes a computer, with its system files read from a temporary
 * folder and its host name from a private bus. The identifier is a SHA-256 over a prefix and
 * either the machine's own id or a fallback kept in the defaults, and both ways must give the same
 * value on a second run. The description takes the model from the product name, or else from the
 * device tree, and leaves it out when neither exists.
 */
#include "core/layer.h"
#include "core/machine_identity.h"
#include "platform/defaults.h"
#include "platform/machine_info.h"
#include "support/bus_object.h"
#include "support/private_bus.h"
#include "support/qt_printers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

// A system's files below a folder of the test's.
class MachineFolder {
public:
    // QFile does not create missing folders, so the parents are made first. A failed ASSERT_TRUE
    // returns from this function only: the caller goes on, with the failure recorded.
    void write(const QString& path, const QByteArray& content)
    {
        const QString full = m_root.filePath(path);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString path() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

const QString machineId = u"0123456789abcdef0123456789abcdef"_s;

TEST(MachineIdentity, TheIdentifierIsTheHashOfTheMachinesOwn)
{
    MachineFolder machine;
    // The file ends in a newline while the hash expected below covers the bare id, so the reader
    // has to strip it.
    machine.write(u"etc/machine-id"_s, machineId.toLatin1() + '\n');
    QTemporaryDir folder;
    const QString path = folder.filePath(u"defaults.json"_s);

    QString first;
    {
        // Scoped so that this object is gone before its file is deleted. The later launch then has
        // only the machine's file to go by.
        Defaults defaults(path);
        first = makeMachineID(MachineInfo(machine.path()), defaults);
        EXPECT_FALSE(defaults.contains("macID")) << "no fallback while the machine has an identifier";
    }
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(first).hasMatch()) << qPrintable(first);
    EXPECT_EQ(first,
        QString::fromLatin1(
            QCryptographicHash::hash((u"nivola:"_s + machineId).toUtf8(), QCryptographicHash::Sha256).toHex()));

    // A later launch with the settings gone gives the same identifier.
    QFile::remove(path);
    Defaults fresh(path);
    EXPECT_EQ(makeMachineID(MachineInfo(machine.path()), fresh), first);
}

TEST(MachineIdentity, WithoutTheMachinesOwnTheStoredFallbackServes)
{
    MachineFolder machine;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"defaults.json"_s);
    QString first;
    {
        Defaults defaults(path);
        first = makeMachineID(MachineInfo(machine.path()), defaults);
        ASSERT_TRUE(defaults.text("macID").has_value());
        // The stored text is not the identifier itself: it goes through the same prefix and hash
        // as a machine's own id.
        EXPECT_EQ(first,
            QString::fromLatin1(
                QCryptographicHash::hash((u"nivola:"_s + *defaults.text("macID")).toUtf8(), QCryptographicHash::Sha256)
                    .toHex()));
    }
    // A new object on the same path, so the fallback can only have come from the file.
    Defaults again(path);
    EXPECT_EQ(makeMachineID(MachineInfo(machine.path()), again), first) << "the fallback is kept";
    EXPECT_EQ(machineID(), machineID()) << "the process's identifier never changes";
}

TEST(MachineIdentity, TheModelNameIsTrimmedAndShort)
{
    struct Row {
        QByteArray stored;
        std::optional<QString> expected;
    };
    // The explicit lengths keep the zero bytes inside the arrays. Text ends at the first zero, so
    // the second row has no name at all; 50 letters are cut to 40, and the byte 0xff, which is not
    // valid UTF-8, becomes U+FFFD.
    const Row rows[]{
        {QByteArray("  XPS 13 9310 \n\0\0  ", 20), u"XPS 13 9310"_s},
        {QByteArray("\0hidden", 7), std::nullopt},
        {"   \n", std::nullopt},
        {QByteArray(50, 'M'), QString(40, u'M')},
        {"Caf\xc3\xa9 \xff", u"Café \uFFFD"_s},
    };
    for (const Row& row : rows) {
        MachineFolder machine;
        machine.write(u"sys/class/dmi/id/product_name"_s, row.stored);
        EXPECT_EQ(macModelName(MachineInfo(machine.path())), row.expected) << row.stored.toStdString();
    }
    // The temporary folder lives until the end of the full expression, so it exists but is empty
    // while the name is read.
    EXPECT_EQ(macModelName(MachineInfo(MachineFolder().path())), std::nullopt);
}

TEST(MachineIdentity, TheDescriptionNamesTheComputer)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection service = bus.connect();
    ASSERT_TRUE(service.registerService(u"org.freedesktop.hostname1"_s));
    test::BusObject hostname(service, u"/org/freedesktop/hostname1"_s);
    // Eighty letters against the sixty expected below: the host name is cut too, at a longer limit
    // than the model name.
    hostname.setProperty(u"org.freedesktop.hostname1"_s, u"PrettyHostname"_s, QString(80, u'n'));

    MachineFolder machine;
    machine.write(u"sys/class/dmi/id/product_name"_s, "ThinkPad X1\n");
    const auto description = describeComputer(MachineInfo(machine.path(), bus.connect()));
    EXPECT_EQ(description.value(u"platform"_s), u"linux"_s);
    EXPECT_EQ(description.value(u"model"_s), u"ThinkPad X1"_s);
    EXPECT_EQ(description.value(u"name"_s), QString(60, u'n'));

    MachineFolder board;
    // The fifth byte is a zero, as device-tree strings end in one. It must not reach the model
    // text.
    board.write(u"sys/firmware/devicetree/base/model"_s, QByteArray("Pi 4\0", 5));
    EXPECT_EQ(describeComputer(MachineInfo(board.path(), bus.connect())).value(u"model"_s), u"Pi 4"_s)
        << "the model identifier when there is no model name";
    EXPECT_FALSE(describeComputer(MachineInfo(MachineFolder().path(), bus.connect())).contains(u"model"_s));
}

} // namespace
} // namespace nivola::core
