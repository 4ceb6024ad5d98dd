// New answer keys, answer-key export and import, and activity packages.
#include "ArchivistFixture.h"

#include "Testkit/TGTestXML.h"

#include <QImage>

#include <zip.h>

namespace {

// A zip archive of the given entries, written with libzip so that any name can be used.
void writeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(archive);
    for (const auto &[name, content] : entries) {
        zip_source_t *source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

QStringList entriesOf(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST_F(ArchivistTest, NewAnswerKeyWritesItsFileFieldByField)
{
    attachLibrary();
    manager().setCreationDateForTesting(QDate(2011, 3, 7));
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Unit Test")));
    manager().addActivityForType(ActivityManager::NewAnswerKey);

    const TGActivityNode *key = root()->childAtIndex(0);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->activityType(), int(TGActivityType::AnswerKey));
    const auto document = TGXMLDocument::documentWithContentsOfFile(folderOf(key->activityID()) + "/Unit Test.tgn");
    ASSERT_TRUE(document);
    const TGXMLElement *root = document->rootElement();
    EXPECT_EQ(root->name(), QStringLiteral("AnswerKeyDataSet"));
    EXPECT_TRUE(root->stringValueOfAttributeForName(QStringLiteral("xmlns")).endsWith("/AnswerKeyDataSet.xsd"));
    const TGXMLElement *beacon = root->firstChildElementNamedRecursiveSearch(QStringLiteral("TanagerBeacon"), false);
    ASSERT_TRUE(beacon);
    EXPECT_EQ(beacon->stringValueOfAttributeForName(QStringLiteral("Version")), QStringLiteral("1.0"));
    EXPECT_EQ(beacon->stringValueOfAttributeForName(QStringLiteral("Platform")), QStringLiteral("MAC"));
    const TGXMLElement *activity = beacon->firstChildElementNamedRecursiveSearch(QStringLiteral("Activity"), false);
    EXPECT_EQ(activity->stringValueOfAttributeForName(QStringLiteral("ID")), key->activityID());
    EXPECT_EQ(activity->stringValueOfAttributeForName(QStringLiteral("ActivityType")), QStringLiteral("2"));
    const TGXMLElement *properties
        = activity->firstChildElementNamedRecursiveSearch(QStringLiteral("Properties"), false);
    EXPECT_EQ(TGTestXML::childNames(*properties), (QStringList { "Name", "TestNumber", "CreationDate" }));
    EXPECT_EQ(
        properties->stringValueOfFirstChildElementNamedRecursiveSearch("Name", false), QStringLiteral("Unit Test"));
    EXPECT_EQ(properties->stringValueOfFirstChildElementNamedRecursiveSearch("TestNumber", false),
        key->activity()->testNumberString());
    EXPECT_EQ(properties->stringValueOfFirstChildElementNamedRecursiveSearch("CreationDate", false),
        QStringLiteral("03/07/2011"));

    // Read back, the entry is an answer key by its file.
    ActivityManager::releaseSharedInstance();
    attachLibrary();
    EXPECT_EQ(ArchivistTest::root()->childAtIndex(0)->activityType(), int(TGActivityType::AnswerKey));
}

TEST_F(ArchivistTest, BlankAnswerKeyNameGivesUntitled)
{
    attachLibrary();
    TGModal::queueAnswer(TGModalAnswer::typed(QString()));
    manager().addActivityForType(ActivityManager::NewAnswerKey);
    const TGActivityNode *key = root()->childAtIndex(0);
    EXPECT_EQ(key->title(), QStringLiteral("untitled"));
    EXPECT_TRUE(QFileInfo::exists(folderOf(key->activityID()) + "/untitled.tgn"));
}

TEST_F(ArchivistTest, AnswerKeyExportsAsTgnAndImportsAsANewAnswerKey)
{
    attachLibrary();
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Keys")));
    manager().addActivityForType(ActivityManager::NewAnswerKey);
    const QString original = root()->childAtIndex(0)->activityID();

    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ homePath(QStringLiteral("Out/Keys.txt")) }));
    QDir().mkpath(homePath(QStringLiteral("Out")));
    manager().exportSelectedActivity();
    const QString exported = homePath(QStringLiteral("Out/Keys.tgn"));
    ASSERT_TRUE(QFileInfo::exists(exported));
    EXPECT_FALSE(QFileInfo::exists(homePath(QStringLiteral("Out/Keys.txt"))));

    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ exported }));
    manager().importActivities();
    ASSERT_EQ(root()->childCount(), 2);
    const TGActivityNode *imported = nullptr;
    for (const TGActivityNode *node : root()->children())
        imported = node->activityID() != original ? node : imported;
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->title(), QStringLiteral("Keys"));
    EXPECT_EQ(imported->activityType(), int(TGActivityType::AnswerKey));
}

TEST_F(ArchivistTest, PackageRoundTripBringsBackTheFolderWithItsActivitiesFilesAndMedia)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    QDir().mkpath(folderOf(lesson) + "/Thumbnails");
    QImage(8, 6, QImage::Format_RGB32).save(folderOf(lesson) + "/Thumbnails/T1.png");
    const QString key
        = addLibraryActivity(QStringLiteral("Key"), { { QStringLiteral("Key.tgn"), "<AnswerKeyDataSet/>" } });
    const QString picture = homePath(QStringLiteral("moon.png"));
    QImage(3, 3, QImage::Format_RGB32).save(picture);
    const QString media = QFileInfo(TGMediaManager::addImageWithPathForActivityID(picture, lesson)).fileName();
    writeDirectoryDocument(
        QStringLiteral("<Topic Name=\"Unit\" Expanded=\"True\"><Activity Name=\"Lesson_1\" ID=\"%1\"/>"
                       "<Activity Name=\"Key_1\" ID=\"%2\"/></Topic>")
            .arg(lesson, key));
    attachLibrary();
    selectNode(root()->childAtIndex(0));

    QDir().mkpath(homePath(QStringLiteral("Out")));
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ homePath(QStringLiteral("Out/MyUnit.tgp")) }));
    manager().exportSelectedActivity();
    const QString package = homePath(QStringLiteral("Out/MyUnit.tgp"));
    ASSERT_TRUE(QFileInfo::exists(package));

    // A new machine: an empty library and media folder.
    ActivityManager::releaseSharedInstance();
    QDir(TGFileManager::localTanagerSupportDirectory()).removeRecursively();
    TGMediaManager::wipeOutMediaCache();
    attachLibrary();
    ASSERT_EQ(outline(), QString());
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ package }));
    manager().importActivities();

    EXPECT_EQ(outline(), QStringLiteral("Unit [Lesson Key]"));
    EXPECT_EQ(root()->childAtIndex(0)->childAtIndex(0)->activityID(), lesson);
    EXPECT_EQ(root()->childAtIndex(0)->childAtIndex(1)->activityType(), int(TGActivityType::AnswerKey));
    EXPECT_EQ(questionIDsOf(lesson), QStringList { "1" });
    EXPECT_TRUE(QFileInfo::exists(folderOf(lesson) + "/Thumbnails/T1.png"));
    EXPECT_TRUE(QFileInfo::exists(TGMediaManager::localMediaPathForFileName(media)));
    EXPECT_EQ(
        TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(lesson, false), QStringList { media });

    // The same package again comes in as copies of their own.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ package }));
    manager().importActivities();
    EXPECT_EQ(outline(), QStringLiteral("Unit [Lesson Key] Unit [Lesson Key]"));
    EXPECT_NE(root()->childAtIndex(1)->childAtIndex(0)->activityID(), lesson);
}

TEST_F(ArchivistTest, MaliciousOrForeignPackagesAreRefusedWithNothingWritten)
{
    const QString kept = addLibraryActivity(QStringLiteral("Kept"));
    attachLibrary();
    manager().saveActivityDirectoryDocumentForActivityTreeRoot();
    const QByteArray directoryBefore = directoryDocumentBytes();
    const QStringList libraryBefore = entriesOf(TGActivityFileManager::activitiesDirectory());
    const QStringList supportBefore = entriesOf(TGFileManager::localTanagerSupportDirectory());

    const QByteArray manifest = "<ActivityPackage Version=\"1\"><Entries><Activity Name=\"Evil_1\" ID=\"EVIL\"/>"
                                "</Entries></ActivityPackage>";
    const QByteArray axl = "<Activity ID=\"EVIL\" Name=\"Evil\" TestNumber=\"1\"/>";
    writeZip(homePath(QStringLiteral("slip.tgp")),
        { { "ActivityPackage.xml", manifest }, { "Activities/EVIL/Evil_1.axl", axl }, { "../../escaped.txt", "out" } });
    writeZip(homePath(QStringLiteral("absolute.tgx")),
        { { "ActivityPackage.xml", manifest }, { "/tmp/tanager-absolute.txt", "out" } });
    writeZip(homePath(QStringLiteral("traversal.tgp")),
        { { "ActivityPackage.xml",
              "<ActivityPackage><Entries><Activity Name=\"x_1\" ID=\"../EVIL\"/></Entries></ActivityPackage>" },
            { "Activities/EVIL/x_1.axl", "<Activity ID=\"../EVIL\" Name=\"x\"/>" } });
    writeZip(homePath(QStringLiteral("windows.tgw")),
        { { "ActivityPackage.xml", manifest }, { "Activities/EVIL/Evil_1.axl", axl } });
    TGTestFiles::writeFile(homePath(QStringLiteral("garbage.tgp")), "not a zip");

    for (const QString name : { "slip.tgp", "absolute.tgx", "traversal.tgp", "windows.tgw", "garbage.tgp" }) {
        TGModal::queueAnswer(TGModalAnswer::chosenPaths({ homePath(name) }));
        manager().importActivities();
        EXPECT_EQ(outline(), QStringLiteral("Kept")) << name.toStdString();
    }
    EXPECT_EQ(directoryDocumentBytes(), directoryBefore);
    EXPECT_EQ(entriesOf(TGActivityFileManager::activitiesDirectory()), libraryBefore);
    EXPECT_EQ(entriesOf(TGFileManager::localTanagerSupportDirectory()), supportBefore);
    EXPECT_FALSE(QFileInfo::exists(QDir(tgTestHomeDirectory()).filePath("../escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/tanager-absolute.txt")));
    EXPECT_EQ(root()->childAtIndex(0)->activityID(), kept);
}

TEST_F(ArchivistTest, FileTypesOfferNoWindowsArchives)
{
    for (const QStringList &types : { TGActivityFileManager::activityFileTypes(), TGActivityFileManager::allFileTypes(),
             TGActivityFileManager::nonActivityFileTypes() })
        EXPECT_FALSE(types.contains(QStringLiteral("tgw"), Qt::CaseInsensitive));
}
