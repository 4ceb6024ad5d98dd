// The plug-in's record of its uploads: the status document, its entries per user, and the
// results text files.
#include "AcuityLink/AcuityConnectionInfo.h"
#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityResultsFileManager.h"
#include "Quizbase/TGActivity.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Tests of the static AcuityResultsFileManager. It takes no user or activity when it writes a
// results text file but reads them from the shared AcuityDataService, so the fixture sets both
// there before each test and clears them afterwards.
class AcuityResultsStoreTest : public testing::Test
{
protected:
    // With these values the results text file is named teacher_Acuity_T-9-Fractions_3012.txt.
    // Several tests spell that name out, so a change here has to be made there too.
    void SetUp() override
    {
        QDir(AcuityResultsFileManager::acuityResultsDirectory()).removeRecursively();
        setUser(QStringLiteral("teacher"));
        setActivity(QStringLiteral("Acuity_T-9-Fractions"), 3012);
    }

    // The service is a singleton and outlives the test; a user or activity left in it would be
    // seen by whatever test runs next.
    void TearDown() override
    {
        AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
        AcuityDataService::sharedInstance().setActivity(nullptr);
    }

    // Replaces the whole connection info with one that has just a user name. That is enough here,
    // since these tests contact no server.
    static void setUser(const QString &user)
    {
        AcuityConnectionInfo info;
        info.setUsername(user);
        AcuityDataService::sharedInstance().setConnectionInfo(info);
    }

    static void setActivity(const QString &title, quint32 testNumber)
    {
        auto activity = std::make_shared<TGActivity>(QStringLiteral("A-1"), testNumber);
        activity->setTitle(title);
        AcuityDataService::sharedInstance().setActivity(activity);
    }

    // Adds one entry the way an upload does: build the element, then append and save. The date is
    // not a parameter, because the manager stamps the entry with the current day.
    static bool addEntry(
        const QString &user, const QString &assessment, const QString &file, const QString &status, const QString &tgr)
    {
        std::vector<std::unique_ptr<TGXMLElement>> entries;
        // A vector of unique_ptr cannot be filled from a braced list, which would have to copy its
        // elements, hence the push_back and the move below.
        entries.push_back(
            AcuityResultsFileManager::resultsStatusElementforUserAssessmentResultsFileNameUploadStatusTgrFileName(
                user, assessment, file, status, tgr));
        return AcuityResultsFileManager::addAndSaveResultsStatusWithElements(std::move(entries));
    }

    // One participant's row as handed to the text file writer. Its activity name and test number
    // are deliberately wrong ("ignored" and "0"): the file must take both from the service's
    // activity, and these values would show up in the output if it did not.
    static QVariantMap row(const QString &clicker, const QString &id, const QString &answers)
    {
        return { { AcuityResultsFileManager::ClickerKey, clicker }, { AcuityResultsFileManager::IDKey, id },
            { AcuityResultsFileManager::ActivityNameKey, QStringLiteral("ignored") },
            { AcuityResultsFileManager::TestNumberKey, QStringLiteral("0") },
            { AcuityResultsFileManager::AnswersKey, answers } };
    }

    static QString documentPath() { return AcuityResultsFileManager::acuityResultsDocumentPath(); }
};

} // namespace

TEST_F(AcuityResultsStoreTest, FirstUploadCreatesTheFolderAndADocumentWithOneEntry)
{
    // Repeated after SetUp has set the user and the activity, so the folder can only come from the
    // upload itself.
    QDir(AcuityResultsFileManager::acuityResultsDirectory()).removeRecursively();
    ASSERT_TRUE(addEntry(QStringLiteral("teacher"), QStringLiteral("Fractions"), QStringLiteral("t.txt"),
        AcuityResultsFileManager::SuccessStatus, QStringLiteral("Acuity_A.tgr")));

    EXPECT_TRUE(QFileInfo(AcuityResultsFileManager::acuityResultsDirectory()).isDir());
    EXPECT_EQ(QFileInfo(documentPath()).fileName(), QStringLiteral("Results Status.xml"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Compares the whole text, which pins the order of the children, the indent of four spaces per
    // level and the newline at the end.
    EXPECT_EQ(QString::fromUtf8(TGTestFiles::readFile(documentPath())),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<AcuityResultsStatus>\n"
                       "    <resultsStatus>\n"
                       "        <DateTaken>%1</DateTaken>\n"
                       "        <User>teacher</User>\n"
                       "        <Assessment>Fractions</Assessment>\n"
                       "        <UploadStatus>Success</UploadStatus>\n"
                       "        <FileName>t.txt</FileName>\n"
                       "        <TGRFileName>Acuity_A.tgr</TGRFileName>\n"
                       "    </resultsStatus>\n"
                       "</AcuityResultsStatus>\n")
            .arg(today));
}

TEST_F(AcuityResultsStoreTest, EntriesAreAddedInOrderAndListedPerUserIgnoringCase)
{
    // The user is stored as "Teacher" and asked for as "teacher" below. The comparison ignores
    // case, but the entry keeps its own spelling.
    ASSERT_TRUE(addEntry(QStringLiteral("Teacher"), QStringLiteral("One"), QStringLiteral("1.txt"),
        AcuityResultsFileManager::FailedStatus, QStringLiteral("Acuity_1.tgr")));
    ASSERT_TRUE(addEntry(QStringLiteral("someone else"), QStringLiteral("Two"), QStringLiteral("2.txt"),
        AcuityResultsFileManager::SuccessStatus, QStringLiteral("Acuity_2.tgr")));
    // A null file name, as after a results file that could not be written. It must read back as an
    // empty string.
    ASSERT_TRUE(addEntry(QStringLiteral("TEACHER"), QStringLiteral("Three"), QString(),
        AcuityResultsFileManager::SuccessStatus, QStringLiteral("Acuity_3.tgr")));

    const std::optional<QList<QVariantMap>> entries
        = AcuityResultsFileManager::resultsStatusForUser(QStringLiteral("teacher"));
    ASSERT_TRUE(entries);
    // Two of the three entries, with the one of "someone else" skipped. Asserted, because at(1)
    // below would be out of range otherwise.
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ(entries->at(0).value(AcuityResultsFileManager::AssessmentKey), QStringLiteral("One"));
    EXPECT_EQ(entries->at(0).value(AcuityResultsFileManager::UserKey), QStringLiteral("Teacher"));
    EXPECT_EQ(entries->at(0).value(AcuityResultsFileManager::UploadStatusKey), QStringLiteral("Failed"));
    EXPECT_EQ(entries->at(0).value(AcuityResultsFileManager::FileKey), QStringLiteral("1.txt"));
    EXPECT_EQ(entries->at(0).value(AcuityResultsFileManager::TGRKey), QStringLiteral("Acuity_1.tgr"));
    EXPECT_EQ(entries->at(0).value(AcuityResultsFileManager::DateKey),
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(entries->at(1).value(AcuityResultsFileManager::AssessmentKey), QStringLiteral("Three"));
    EXPECT_EQ(entries->at(1).value(AcuityResultsFileManager::FileKey), QStringLiteral(""));

    // A null user gives no list at all, while an unknown user gives an empty one. The other tests
    // can dereference the result directly because they always pass a name.
    EXPECT_FALSE(AcuityResultsFileManager::resultsStatusForUser(QString()));
    EXPECT_TRUE(AcuityResultsFileManager::resultsStatusForUser(QStringLiteral("nobody"))->isEmpty());
}

TEST_F(AcuityResultsStoreTest, MissingChildrenReadAsEmptyAndAMissingTGRNameIsLeftOut)
{
    // The first entry has no TGRFileName and the second has an empty one. Neither has a date, an
    // assessment, a status or a file name.
    TGTestFiles::writeFile(documentPath(),
        "<AcuityResultsStatus><resultsStatus><User>teacher</User></resultsStatus>"
        "<resultsStatus><User>teacher</User><TGRFileName/></resultsStatus></AcuityResultsStatus>");
    const QList<QVariantMap> entries = *AcuityResultsFileManager::resultsStatusForUser(QStringLiteral("teacher"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].value(AcuityResultsFileManager::UploadStatusKey), QStringLiteral(""));
    EXPECT_EQ(entries[0].value(AcuityResultsFileManager::DateKey), QStringLiteral(""));
    // Only the TGR name tells missing from empty: without the element there is no key, with an
    // empty element the key holds "". For the status and the date a missing element simply reads
    // as "".
    EXPECT_FALSE(entries[0].contains(AcuityResultsFileManager::TGRKey));
    EXPECT_EQ(entries[1].value(AcuityResultsFileManager::TGRKey), QStringLiteral(""));
}

TEST_F(AcuityResultsStoreTest, AnUnreadableStatusDocumentIsSetAsideNotOverwritten)
{
    struct Case
    {
        const char *name;
        QByteArray stored;
    };
    // Three ways to be unusable: XML that stops before its end tags, bytes that are not XML, and
    // well-formed XML with a different root element. The last one parses, so the root name has to
    // be checked as well.
    const QList<Case> cases = {
        { "truncated", "<AcuityResultsStatus><resultsStatus><User>teacher</User>" },
        { "not XML", "\x01\x02 garbage" },
        { "another document", "<ParticipantList><ClassName>x</ClassName></ParticipantList>" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy set aside by the case before. With that still there, this case's
        // copy would get a numbered name and the check of the plain one would fail.
        QDir(AcuityResultsFileManager::acuityResultsDirectory()).removeRecursively();
        TGTestFiles::writeFile(documentPath(), c.stored);

        TGLogCapture log;
        // Reading answers an empty list and logs the reason, but leaves the stored bytes alone.
        // Only adding an entry moves the document aside.
        EXPECT_TRUE(AcuityResultsFileManager::resultsStatusForUser(QStringLiteral("teacher"))->isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Could not list the uploads")));
        EXPECT_EQ(TGTestFiles::readFile(documentPath()), c.stored);

        ASSERT_TRUE(addEntry(QStringLiteral("teacher"), QStringLiteral("New"), QStringLiteral("n.txt"),
            AcuityResultsFileManager::SuccessStatus, QStringLiteral("Acuity_N.tgr")));
        const QString aside = QDir(AcuityResultsFileManager::acuityResultsDirectory())
                                  .filePath(QStringLiteral("Results Status (unreadable).xml"));
        // The copy must match byte for byte, so the unreadable content is kept and not parsed and
        // written anew.
        EXPECT_EQ(TGTestFiles::readFile(aside), c.stored);
        EXPECT_TRUE(log.contains(QStringLiteral("was kept as")));
        // The new document starts from nothing: its single entry is the one just added.
        const QList<QVariantMap> entries = *AcuityResultsFileManager::resultsStatusForUser(QStringLiteral("teacher"));
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].value(AcuityResultsFileManager::AssessmentKey), QStringLiteral("New"));
    }

    // A second unreadable document never replaces the first one set aside.
    TGTestFiles::writeFile(documentPath(), "<broken");
    // The last case of the loop has left "Results Status (unreadable).xml" in the folder, so that
    // name is taken and this copy gets the number 2.
    ASSERT_TRUE(addEntry(QStringLiteral("teacher"), QStringLiteral("Newer"), QString(),
        AcuityResultsFileManager::FailedStatus, QString()));
    EXPECT_EQ(TGTestFiles::readFile(QDir(AcuityResultsFileManager::acuityResultsDirectory())
                                        .filePath(QStringLiteral("Results Status (unreadable 2).xml"))),
        QByteArray("<broken"));
}

TEST_F(AcuityResultsStoreTest, ResultsTextFileHasOneLinePerRowWithTheActivitysTitleAndNumber)
{
    const QVariantList rows = { row(QStringLiteral("CLICKER1"), QStringLiteral("S-1"), QStringLiteral("A-C-")),
        row(QStringLiteral("CLICKER2"), QStringLiteral("S-2"), QStringLiteral("----")) };
    const QString path = AcuityResultsFileManager::saveResultsFileWithUserResults(rows);
    ASSERT_FALSE(path.isNull());
    // User, title and test number joined by underscores. All three come from the service, none
    // from the rows.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("teacher_Acuity_T-9-Fractions_3012.txt"));
    EXPECT_EQ(QFileInfo(path).absolutePath(),
        QFileInfo(AcuityResultsFileManager::acuityResultsDirectory()).absoluteFilePath());
    // The fields are clicker, ID, title, number and answers, and the last line ends in a newline
    // too. The dashes in the answers are kept, so each position still stands for its question.
    EXPECT_EQ(TGTestFiles::readFile(path),
        QByteArray("CLICKER1,S-1,Acuity_T-9-Fractions,3012,A-C-\nCLICKER2,S-2,Acuity_T-9-Fractions,3012,----\n"));

    // The same user, activity and number again replace the file.
    EXPECT_EQ(AcuityResultsFileManager::saveResultsFileWithUserResults(
                  { row(QStringLiteral("CLICKER3"), QStringLiteral("S-3"), QStringLiteral("B")) }),
        path);
    // The shorter content leaves nothing of the two earlier lines behind.
    EXPECT_EQ(TGTestFiles::readFile(path), QByteArray("CLICKER3,S-3,Acuity_T-9-Fractions,3012,B\n"));
    // One file after two saves: no second copy, no temporary file, and no status document either,
    // since saving the text file does not add an entry.
    EXPECT_EQ(QDir(AcuityResultsFileManager::acuityResultsDirectory()).entryList(QDir::Files).size(), 1);
}

TEST_F(AcuityResultsStoreTest, FieldsThatWouldBreakALineAreQuoted)
{
    // The title needs both kinds of care, a comma that calls for quoting and quotes that have to
    // be doubled. It is repeated on each line.
    setActivity(QStringLiteral("Acuity_T-1-Unit 1, \"Review\""), 7);
    // Unquoted, the newline in the first ID would start a line that reads like a row of CLICKER9.
    // The second ID ends in a carriage return, which needs quoting as well.
    const QString path = AcuityResultsFileManager::saveResultsFileWithUserResults(
        { row(QStringLiteral("CLICKER1"), QStringLiteral("S-1\nCLICKER9,FAKE"), QStringLiteral("A,B")),
            row(QStringLiteral("CLICKER2"), QStringLiteral("S-2\r"), QStringLiteral("-\"-")) });
    ASSERT_FALSE(path.isNull());
    // A field with a comma, a quote, a newline or a carriage return is put in quotes, and quotes
    // inside it are doubled: -"- becomes "-""-". The plain fields CLICKER1 and 7 stay bare. The
    // newline itself is kept, so the file has more physical lines than rows.
    EXPECT_EQ(QString::fromUtf8(TGTestFiles::readFile(path)),
        QStringLiteral("CLICKER1,\"S-1\nCLICKER9,FAKE\",\"Acuity_T-1-Unit 1, \"\"Review\"\"\",7,\"A,B\"\n"
                       "CLICKER2,\"S-2\r\",\"Acuity_T-1-Unit 1, \"\"Review\"\"\",7,\"-\"\"-\"\n"));
}

TEST_F(AcuityResultsStoreTest, TextFileNamesStayOneNameInTheFolder)
{
    struct Row
    {
        QString user;
        QString title;
        QString name;
    };
    // Slashes, backslashes, control characters and leading dots each become one underscore:
    // "../up" turns into "___up". In "t\tab" the escape is a tab followed by "ab", which gives
    // "t_ab".
    const QList<Row> rows = {
        { QStringLiteral("teacher"), QStringLiteral("Acuity_T/9-Grade 5/6"),
            QStringLiteral("teacher_Acuity_T_9-Grade 5_6_3.txt") },
        { QStringLiteral("../up"), QStringLiteral("x"), QStringLiteral("___up_x_3.txt") },
        { QStringLiteral(".hidden"), QStringLiteral("x\\y"), QStringLiteral("_hidden_x_y_3.txt") },
        { QStringLiteral("t\tab"), QStringLiteral("x"), QStringLiteral("t_ab_x_3.txt") },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(
            AcuityResultsFileManager::resultsFileNameForUserTitleTestNumber(row.user, row.title, QStringLiteral("3")),
            row.name)
            << row.user.toStdString();
    }
    // The letter takes two bytes in UTF-8, so the title alone is 600 bytes. The limit of 255 is in
    // bytes, as common file systems count it, and the cut must spare the extension.
    const QString longName = AcuityResultsFileManager::resultsFileNameForUserTitleTestNumber(
        QStringLiteral("teacher"), QString(300, QChar(0x00E9)), QStringLiteral("3"));
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".txt")));

    setUser(QStringLiteral("../../elsewhere"));
    // No rows at all still produce a file and a path, so an empty result is not a failure.
    const QString path = AcuityResultsFileManager::saveResultsFileWithUserResults({});
    ASSERT_FALSE(path.isNull());
    EXPECT_EQ(QFileInfo(path).absolutePath(),
        QFileInfo(AcuityResultsFileManager::acuityResultsDirectory()).absoluteFilePath());
}

TEST_F(AcuityResultsStoreTest, AFailedTextFileWriteAnswersNothing)
{
    // A folder where the file would go makes the write fail.
    const QString blocked = QDir(AcuityResultsFileManager::acuityResultsDirectory())
                                .filePath(QStringLiteral("teacher_Acuity_T-9-Fractions_3012.txt"));
    // The path has to be exactly the name built from SetUp's user, title and number; with any
    // other name the write would succeed. mkpath also creates the store's folder above it.
    ASSERT_TRUE(QDir().mkpath(blocked));
    TGLogCapture log;
    // Failure is a null string, which callers can test without looking at the disk.
    EXPECT_TRUE(AcuityResultsFileManager::saveResultsFileWithUserResults({ row("CLICKER1", "S-1", "A") }).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not write the results file")));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}
