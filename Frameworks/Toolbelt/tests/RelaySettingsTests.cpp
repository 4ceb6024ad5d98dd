/*
 * Checks how relay settings, a state name and a Common Core preference, are loaded from and saved
 * to XML. The tests share one default path, so the fixture removes the file after each of them.
 * Loading has no failure result: an absent file gives defaults silently, while an unusable one
 * gives defaults and a single log message.
 */
#include "Toolbelt/RelaySettings.h"

#include "TGToolbeltTestPrinters.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGFileManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TGTestFiles::writeFile;

class RelaySettingsTest : public testing::Test
{
protected:
    void TearDown() override { QFile::remove(RelaySettings::defaultFilePath()); }
};

} // namespace

TEST_F(RelaySettingsTest, DefaultsWithoutAFile)
{
    QFile::remove(RelaySettings::defaultFilePath());
    TGLogCapture log;
    const RelaySettings settings = RelaySettings::settingsFromDefaultFile();
    EXPECT_TRUE(settings.state().isEmpty());
    EXPECT_FALSE(settings.preferCommonCoreStandards());
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_TRUE(
        RelaySettings::defaultFilePath().startsWith(TGFileManager::localTanagerSupportDirectory() + QLatin1Char('/')));
}

TEST_F(RelaySettingsTest, SavedSettingsReadBack)
{
    RelaySettings settings;
    settings.setState(QStringLiteral("New Mexico"));
    settings.setPreferCommonCoreStandards(true);
    QString error;
    ASSERT_TRUE(settings.saveToDefaultFile(&error)) << error.toStdString();
    EXPECT_EQ(RelaySettings::settingsFromDefaultFile(), settings);

    // Saving over an existing file must replace the true written above, not keep it or add a
    // second value.
    settings.setPreferCommonCoreStandards(false);
    ASSERT_TRUE(settings.saveToDefaultFile(&error)) << error.toStdString();
    EXPECT_FALSE(RelaySettings::settingsFromDefaultFile().preferCommonCoreStandards());
}

TEST_F(RelaySettingsTest, ReadsHandWrittenFilesAndSurvivesBadOnes)
{
    // The nested Ohio comes first, so a search through all descendants would find it. Only a State
    // directly under the root counts, and the whitespace around Texas is trimmed.
    writeFile(RelaySettings::defaultFilePath(),
        "<RelaySettings><Other><State>Ohio</State></Other>\n"
        "  <State>\n   Texas  </State><PreferCommonCoreStandards>true</PreferCommonCoreStandards></RelaySettings>");
    RelaySettings settings = RelaySettings::settingsFromDefaultFile();
    EXPECT_EQ(settings.state(), QStringLiteral("Texas"));
    EXPECT_TRUE(settings.preferCommonCoreStandards());

    // The unclosed document and the one with the wrong root both hold a readable Texas, so a
    // partial result would differ from the defaults.
    const char *const bad[]
        = { "", "<RelaySettings><State>Texas</State>", "<Other><State>Texas</State></Other>", "not xml" };
    for (const char *content : bad) {
        writeFile(RelaySettings::defaultFilePath(), content);
        TGLogCapture log;
        settings = RelaySettings::settingsFromDefaultFile();
        EXPECT_EQ(settings, RelaySettings()) << content;
        EXPECT_EQ(log.messages().size(), 1) << content;
    }

    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(RelaySettings().saveToFile(dir.filePath(QStringLiteral("missing/folder/settings.xml")), &error));
    EXPECT_FALSE(error.isEmpty());
}
