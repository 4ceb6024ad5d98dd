// The results-file store and the summary of a results file.
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsInfo.h"
#include "Testkit/TGTestFiles.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The escaped ampersand has to come out as a plain one, the date carries 750 milliseconds, and the
// question count of 3 has to come from the Question elements, as no attribute states it.
const QByteArray kResults = R"(<?xml version="1.0" encoding="UTF-8"?>
<ParticipantResultList ActivityID="ACT-1" ActivityName="Fractions &amp; more" TestNumber="3012"
                       DateTaken="2024-05-01T09:30:00.750Z" ClassName="Algebra I">
    <QuestionList>
        <Question ID="1"/>
        <Question ID="2"/>
        <Question ID="3"/>
    </QuestionList>
    <Participant><ParticipantID>S-1</ParticipantID></Participant>
</ParticipantResultList>
)";

class TGResultsStoreTest : public testing::Test
{
protected:
    // The results directory is the same for each test in the process, so files left by one test
    // would appear in the next one's listing. Removing the whole folder is enough, because
    // writeFile makes it again.
    void SetUp() override { QDir(TGResultsFileManager::resultsDirectory()).removeRecursively(); }
    static QString stored(const QString &name) { return QDir(TGResultsFileManager::resultsDirectory()).filePath(name); }
};

} // namespace

TEST_F(TGResultsStoreTest, SummaryOfAResultsFile)
{
    TGTestFiles::writeFile(stored("Acuity_A.tgr"), kResults);
    const auto info = TGResultsInfo::resultsInfoForResultsFilePath(stored("Acuity_A.tgr"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->path(), stored("Acuity_A.tgr"));
    EXPECT_EQ(info->activityID(), QStringLiteral("ACT-1"));
    EXPECT_EQ(info->activityName(), QStringLiteral("Fractions & more"));
    EXPECT_EQ(info->testNumberString(), QStringLiteral("3012"));
    EXPECT_EQ(info->numberOfQuestions(), 3);
    EXPECT_EQ(info->className(), QStringLiteral("Algebra I"));
    // 09:30:00.750 UTC on that day is 1714555800 seconds and 750 milliseconds after the epoch.
    // Comparing the instant keeps the check independent of the machine's time zone, and it fails
    // if the fraction is dropped.
    EXPECT_EQ(info->dateTaken().toMSecsSinceEpoch(), Q_INT64_C(1714555800750));

    const QMap<QString, QString> attributes
        = TGResultsFileManager::activityAttributesForResultsFileAtPath(stored("Acuity_A.tgr"));
    EXPECT_EQ(attributes.value("ActivityID"), QStringLiteral("ACT-1"));
    EXPECT_EQ(attributes.value("ActivityName"), QStringLiteral("Fractions & more"));
    EXPECT_EQ(attributes.value("TestNumber"), QStringLiteral("3012"));

    // Three ways of not being a results file: a start tag that is cut off, well-formed XML with
    // another root, and no bytes at all. Each round overwrites the same Bad.tgr, and the streamed
    // text tells which one failed.
    for (const QByteArray &bad : { QByteArray("<ParticipantResultList"), QByteArray("<Other/>"), QByteArray() }) {
        TGTestFiles::writeFile(stored("Bad.tgr"), bad);
        EXPECT_FALSE(TGResultsInfo::resultsInfoForResultsFilePath(stored("Bad.tgr"))) << bad.toStdString();
    }
    EXPECT_FALSE(TGResultsInfo::resultsInfoForResultsFilePath(stored("Missing.tgr")));
    EXPECT_TRUE(TGResultsFileManager::activityAttributesForResultsFileAtPath(stored("Missing.tgr")).isEmpty());
}

TEST_F(TGResultsStoreTest, ListsCopiesAndDeletesByName)
{
    // Written in the order b, a, while the listing must give a, b. All three hold the same valid
    // content, so only its name can keep notes.txt out, and a.TGR must count in spite of its
    // capitals.
    for (const char *name : { "b.tgr", "a.TGR", "notes.txt" })
        TGTestFiles::writeFile(stored(QString::fromLatin1(name)), kResults);
    const QStringList paths = TGResultsFileManager::participantResultListPaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QStringLiteral("a.TGR"));
    EXPECT_EQ(QFileInfo(paths[1]).fileName(), QStringLiteral("b.tgr"));

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The name without its extension, also when the extension is written in capitals.
    EXPECT_TRUE(
        TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination("b", elsewhere.filePath("b.tgr")));
    EXPECT_EQ(TGTestFiles::readFile(elsewhere.filePath("b.tgr")), kResults);
    EXPECT_TRUE(
        TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination("a", elsewhere.filePath("a.tgr")));

    // Never over an existing file, and nothing made from a missing one.
    TGTestFiles::writeFile(elsewhere.filePath("kept.tgr"), "earlier");
    EXPECT_FALSE(TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination(
        "b", elsewhere.filePath("kept.tgr")));
    EXPECT_EQ(TGTestFiles::readFile(elsewhere.filePath("kept.tgr")), QByteArray("earlier"));
    EXPECT_FALSE(
        TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination("c", elsewhere.filePath("c.tgr")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("c.tgr")));

    // With or without the extension.
    EXPECT_TRUE(TGResultsFileManager::deleteParticipantResultsListNamed("b.tgr"));
    EXPECT_TRUE(TGResultsFileManager::deleteParticipantResultsListNamed("a"));
    // The second delete finds no file and has to report that as false.
    EXPECT_FALSE(TGResultsFileManager::deleteParticipantResultsListNamed("a"));
    EXPECT_TRUE(TGResultsFileManager::participantResultListPaths().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(stored("notes.txt")));
}

TEST_F(TGResultsStoreTest, NamesNeverLeaveTheStore)
{
    // A real results file outside the store; it must still be there after the names below have
    // been tried for deletion.
    const QString outside = QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("x.tgr"));
    TGTestFiles::writeFile(outside, kResults);
    QTemporaryDir elsewhere;
    // Climbing out with and without the extension, an empty name, an extension with nothing before
    // it, and a path that goes down first: a/../../x comes to ../x once simplified.
    for (const char *name : { "../x", "../x.tgr", "", ".tgr", "a/../../x" }) {
        SCOPED_TRACE(name);
        // isNull is stricter than isEmpty: an empty but non-null string would fail here.
        EXPECT_TRUE(TGResultsFileManager::pathForParticipantResultListName(QString::fromLatin1(name)).isNull());
        EXPECT_FALSE(TGResultsFileManager::deleteParticipantResultsListNamed(QString::fromLatin1(name)));
        EXPECT_FALSE(TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination(
            QString::fromLatin1(name), elsewhere.filePath("copy.tgr")));
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("copy.tgr")));
}
