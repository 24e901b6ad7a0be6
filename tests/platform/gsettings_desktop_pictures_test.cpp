/*
 * Checks the desktop picture kept in GSettings, both as we set it and as another program changes
 * it. A second settings object plays that other program: it reads what the tested object wrote and
 * writes what that object must notice. The memory backend joins the two within the process and
 * leaves the user's own settings alone. The last test covers desktops for which nothing can be
 * opened.
 */
#include "platform/desktop_pictures.h"
#include "platform/layer.h"
#include "platform/linux/gsettings_desktop_pictures.h"
#include "support/wait.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gio/gio.h>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

constexpr char gnomeBackground[] = "org.gnome.desktop.background";

bool installed(const char* schema)
{
    // `g_settings_new` ends the process when a schema is missing, so it is looked up first. TRUE
    // searches the parent sources too. The schema found is a reference that must be released.
    GSettingsSchema* found = g_settings_schema_source_lookup(g_settings_schema_source_get_default(), schema, TRUE);
    if (found)
        g_settings_schema_unref(found);
    return found != nullptr;
}

// GNOME's installed background settings, kept in memory for this process: what the desktop
// reads and what another program writes go through the same settings.
class GSettingsDesktopPicturesTest : public ::testing::Test {
protected:
    // The backend is chosen when settings are first used, so the variable must be set before any
    // test makes them.
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }

    void SetUp() override
    {
        if (!installed(gnomeBackground))
            GTEST_SKIP() << "GNOME's background settings are not installed";
        m_other = g_settings_new(gnomeBackground);
        // Values in memory last as long as the process, so what an earlier test wrote is cleared
        // first.
        for (const char* key : {"picture-uri", "picture-uri-dark", "picture-options"})
            g_settings_reset(m_other, key);
        m_pictures = GSettingsDesktopPictures::open(PictureDesktop::Gnome);
    }
    void TearDown() override
    {
        // Runs after a skipped set-up too, when there are no settings to release.
        if (m_other)
            g_object_unref(m_other);
    }

    QString text(const char* key) const
    {
        // The caller owns this string, so it is copied and then freed.
        gchar* value = g_settings_get_string(m_other, key);
        QString result = QString::fromUtf8(value);
        g_free(value);
        return result;
    }

    QString picture(const QString& name) const
    {
        // Opening for writing creates an empty file, which is enough for a picture that only has
        // to exist.
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
    }

    QTemporaryDir m_folder;
    GSettings* m_other = nullptr; // another program's view of the same settings
    std::unique_ptr<GSettingsDesktopPictures> m_pictures;
};

TEST_F(GSettingsDesktopPicturesTest, SetsOneZoomedPictureForEveryScreenAndBothStyles)
{
    ASSERT_TRUE(m_pictures);
    EXPECT_FALSE(m_pictures->perScreen());

    // A name a URI must escape.
    const QString file = picture(u"snow day #1 100%.jpg"_s);
    ASSERT_TRUE(m_pictures->setPicture(file, u"HDMI-1"_s));
    // The name becomes `snow%20day%20%231%20100%25.jpg`. Unescaped, the # would begin a fragment
    // and the % an escape.
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
    EXPECT_EQ(text("picture-uri"), uri);
    EXPECT_EQ(text("picture-uri-dark"), uri);
    EXPECT_EQ(text("picture-options"), u"zoom"_s);
    EXPECT_EQ(m_pictures->pictureFile(u"HDMI-1"_s), file);
    // The picture was set for one screen, but a second one reports it as well.
    EXPECT_EQ(m_pictures->pictureFile(u"DP-2"_s), file);

    // A picture that is not there, or not a file, changes nothing.
    for (const QString& wrong : {m_folder.filePath(u"missing.jpg"_s), m_folder.path(), u"relative.jpg"_s}) {
        EXPECT_FALSE(m_pictures->setPicture(wrong, std::nullopt)) << wrong.toStdString();
        EXPECT_EQ(text("picture-uri"), uri);
    }
}

TEST_F(GSettingsDesktopPicturesTest, FollowsAnotherProgramsPicture)
{
    ASSERT_TRUE(m_pictures);
    QSignalSpy changes(m_pictures.get(), &DesktopPictures::changed);
    const QString file = picture(u"theirs.png"_s);
    g_settings_set_string(m_other, "picture-uri", QUrl::fromLocalFile(file).toEncoded().constData());
    // The signal comes through the event loop, so it is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return !changes.isEmpty(); }, 5000));
    EXPECT_EQ(m_pictures->pictureFile(u"screen"_s), file);

    // Only a local file is a file.
    for (const char* uri : {"https://example.org/theirs.png", "", "not a uri"}) {
        g_settings_set_string(m_other, "picture-uri", uri);
        // Read straight after the write, without waiting for a signal.
        EXPECT_FALSE(m_pictures->pictureFile(u"screen"_s)) << uri;
    }
}

TEST(GSettingsDesktopPictures, IsNotOpenedWithoutItsSettingsInstalled)
{
    // Set again because this test does not use the fixture and may run alone.
    qputenv("GSETTINGS_BACKEND", "memory");
    for (const auto& [desktop, schema] : {std::pair{PictureDesktop::Cinnamon, "org.cinnamon.desktop.background"},
             std::pair{PictureDesktop::Mate, "org.mate.background"}}) {
        // Where a schema is installed, opening may succeed, so that desktop is passed over.
        if (!installed(schema)) {
            EXPECT_FALSE(GSettingsDesktopPictures::open(desktop)) << schema;
        }
    }
    // These two are refused whatever schemas are installed.
    EXPECT_FALSE(GSettingsDesktopPictures::open(PictureDesktop::Root));
    EXPECT_FALSE(GSettingsDesktopPictures::open(PictureDesktop::Xfce));
}

} // namespace
} // namespace nivola::platform
