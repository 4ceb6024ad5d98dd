/*
 * Checks the template library on disk: listing, reading, saving, deleting, exporting and importing
 * templates with their thumbnails and media. The manager is called through static functions that
 * find their folders from an environment variable, so the fixture points that variable at a
 * temporary folder and wipes the media cache around each test. Packages are zip archives with a
 * Templates folder, thumbnails below it and a Media folder beside it. Tests build them from loose
 * files, import them, and then look at the resulting files, return values and log messages.
 */
#include "Slidework/styles/TGTemplate.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Manager = TGTemplateFileManager;
using TGTestXML::childNames;

// Gives the name under which the media store is expected to keep these bytes: 32 hexadecimal
// digits, a dot and the extension. Equal bytes therefore give equal names whatever the source file
// was called.
QString md5Name(const QByteArray &bytes, const QString &extension)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) + QLatin1Char('.')
        + extension;
}

// A template document with one ScreenObject per (type, child) pair, the child naming a media file.
QByteArray templateXML(const QString &id, const QString &name, const QList<std::pair<QString, QString>> &objects = {},
    const QString &childName = QStringLiteral("Image"))
{
    // Both values go into one arg() call, so a percent sign in the first is not taken for a
    // placeholder when the second is filled in.
    QString xml = QStringLiteral("<Template ID=\"%1\" Name=\"%2\"><ScreenObjects>").arg(id, name);
    for (const auto &object : objects) {
        // The split is at the last dot: "missing.png" becomes the reference "missing" and the
        // extension "png", since the document stores the two apart.
        const int dot = object.second.lastIndexOf(QLatin1Char('.'));
        // One child name serves every object in the document, so a document mixing Image and Movie
        // children needs extra elements added by the caller.
        xml += QStringLiteral("<ScreenObject Type=\"%1\"><%2 Reference=\"%3\" FileExtension=\"%4\"/></ScreenObject>")
                   .arg(object.first, childName, object.second.left(dot), object.second.mid(dot + 1));
    }
    xml += QStringLiteral("</ScreenObjects></Template>");
    return xml.toUtf8();
}

// Every file below the folder, as relative paths, sorted.
QStringList filesBelow(const QString &folder)
{
    // Only files are gathered, hidden ones included. Empty folders leave no trace in the list, so
    // a caller can expect it to be empty even after the manager has created its folders.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The directory iterator promises no order, and callers compare whole lists.
    files.sort();
    return files;
}

// An archive holding exactly the given names, the way a hostile package would hold them.
void writeRawZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    // Goes to libzip directly because zipping a folder could not produce an entry name such as
    // "../../escaped.lyt"; the raw flag stores the name bytes as given. The function returns void
    // because the ASSERT macros need that, and a failure leaves only this helper, not the calling
    // test.
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(archive);
    // With a last argument of 0, zip_source_buffer() neither copies nor frees the bytes, and
    // libzip reads them only in zip_close(). This vector keeps them alive until then.
    std::vector<QByteArray> contents;
    contents.reserve(entries.size());
    for (const auto &entry : entries) {
        contents.push_back(entry.second);
        zip_source_t *source = zip_source_buffer(archive, contents.back().constData(), contents.back().size(), 0);
        ASSERT_GE(zip_file_add(archive, entry.first.constData(), source, ZIP_FL_ENC_RAW), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Gives each test an empty support folder for the library and a separate work folder for packages
// and source files, so that packages are never mistaken for library content.
class TGTemplateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_support.isValid());
        ASSERT_TRUE(m_work.isValid());
        // The media cache is reached through static calls and outlives a fixture, so media from an
        // earlier test could otherwise turn up in this one.
        TGMediaManager::wipeOutMediaCache();
    }
    void TearDown() override { TGMediaManager::wipeOutMediaCache(); }

    static QString templatesPath(const QString &fileName)
    {
        return QDir(Manager::templatesDirectory()).filePath(fileName);
    }

    // A package made from a folder laid out as the archive should be.
    QString packageFromFiles(const QString &name, const QList<std::pair<QString, QByteArray>> &files)
    {
        const QString folder = m_work.filePath(name + QStringLiteral(".contents"));
        // Names are reused, for example "Default" once per case in the version test, so files from
        // the earlier call must go or they would end up in the new package.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const auto &file : files)
            TGTestFiles::writeFile(QDir(folder).filePath(file.first), file.second);
        const QString package = m_work.filePath(name + QStringLiteral(".tgt"));
        // A failed zip marks the test as failed but still returns the path, so the caller's import
        // may then fail as well.
        EXPECT_TRUE(TGFileManager::zipDirectoryAtPathToFile(folder, package));
        return package;
    }

    QTemporaryDir m_support;
    QTemporaryDir m_work;
    // Must stay below m_support: members are initialized in order of declaration, and this one
    // reads that folder's path.
    TGScopedEnvironment m_supportVariable { "TANAGER_SUPPORT_DIR", QFile::encodeName(m_support.path()) };
};

} // namespace

// The stand-alone default document must be usable for any question, hence the single value "All"
// in both lists. It carries no Name, which saving code has to add.
TEST_F(TGTemplateTest, DefaultDocumentSuitsEveryTypeAndCategory)
{
    const auto document = TGTemplate::defaultTemplateDocument();
    const TGXMLElement *root = document->rootElement();
    EXPECT_EQ(root->name(), QStringLiteral("Template"));
    // A UUID with hyphens and without braces: 32 digits and 4 hyphens.
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("ID")).size(), 36);
    EXPECT_FALSE(root->hasAttribute(QStringLiteral("Name")));
    EXPECT_EQ(childNames(*root), (QStringList { QStringLiteral("QuestionTypes"), QStringLiteral("Categories") }));
    EXPECT_EQ(root->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Type"), true),
        QStringList { QStringLiteral("All") });
    EXPECT_EQ(root->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Category"), true),
        QStringList { QStringLiteral("All") });
    // A second call must give a different ID, or two new templates would share one file name.
    EXPECT_NE(TGTemplate::defaultTemplateDocument()->rootElement()->stringValueOfAttributeForName(QStringLiteral("ID")),
        root->stringValueOfAttributeForName(QStringLiteral("ID")));
}

TEST_F(TGTemplateTest, FolderListingVersionAndNames)
{
    EXPECT_EQ(Manager::templatesDirectory(), QDir(m_support.path()).filePath(QStringLiteral("Templates")));
    // The support folder starts out empty, so the manager itself must have created this folder.
    EXPECT_TRUE(QFileInfo(Manager::thumbnailsDirectory()).isDir());
    // Without a version file the number is 0, which makes a first shipped version of 1 count as
    // newer.
    EXPECT_EQ(Manager::currentTemplateVersionNumber(), 0);
    TGTestFiles::writeFile(Manager::currentTemplateVersionPath(), "12");
    EXPECT_EQ(Manager::currentTemplateVersionNumber(), 12);

    TGTestFiles::writeFile(templatesPath(QStringLiteral("ABCD.lyt")), "<Template ID=\"ABCD\"/>");
    TGTestFiles::writeFile(templatesPath(QStringLiteral("Z.LYT")), "<Template ID=\"Z\"/>");
    TGTestFiles::writeFile(templatesPath(QStringLiteral("readme.txt")), "x");
    // The extension matches in either letter case, the names keep the case they have on disk, and
    // other files are left out.
    EXPECT_EQ(Manager::templateFilesWithFullPaths(false),
        (QStringList { QStringLiteral("ABCD.lyt"), QStringLiteral("Z.LYT") }));
    EXPECT_EQ(Manager::templateFilesWithFullPaths(true).value(0), templatesPath(QStringLiteral("ABCD.lyt")));

    struct Case
    {
        const char *name;
        bool exists;
    };
    // The extension given is ignored and letter case does not matter, so "ABCD.xml" finds
    // ABCD.lyt. A mere beginning such as "ABC" does not match, and "readme" exists only as a text
    // file.
    for (const Case &c : { Case { "ABCD", true }, Case { "ABCD.xml", true }, Case { "abcd.lyt", true },
             Case { "ABC", false }, Case { "", false }, Case { "readme", false } })
        EXPECT_EQ(Manager::templateExists(QString::fromUtf8(c.name)), c.exists) << c.name;

    // The path functions replace the extension with their own, so one name leads to both the
    // document and its thumbnail.
    EXPECT_EQ(Manager::templatePathForFileName(QStringLiteral("ABCD.xml")), templatesPath(QStringLiteral("ABCD.lyt")));
    EXPECT_EQ(Manager::thumbnailImagePathForFileName(QStringLiteral("ABCD.lyt")),
        QDir(Manager::thumbnailsDirectory()).filePath(QStringLiteral("ABCD.jpg")));
    // Names that are empty, contain a separator or begin with a dot give a null path, so a name
    // taken from a document cannot lead out of the library folder.
    for (const char *name : { "", "../ABCD", "a/b", ".hidden", ".." }) {
        EXPECT_TRUE(Manager::templatePathForFileName(QString::fromUtf8(name)).isNull()) << name;
        EXPECT_TRUE(Manager::thumbnailImagePathForFileName(QString::fromUtf8(name)).isNull()) << name;
    }
}

TEST_F(TGTemplateTest, TypesCategoriesAndObjectsComeFromTheStoredDocument)
{
    TGTestFiles::writeFile(templatesPath(QStringLiteral("BARE.lyt")), "<Template ID=\"BARE\" Name=\"Bare\"/>");
    const TGTemplate bare(QStringLiteral("BARE"));
    // The two defaults differ: missing categories read as "All", while missing question types give
    // no value, and callers must tell that apart from a list.
    EXPECT_EQ(bare.categories(), QStringList { QStringLiteral("All") });
    EXPECT_FALSE(bare.questionTypes().has_value());
    EXPECT_TRUE(bare.screenObjectElements().empty());

    // Holds StyleModified once directly in an object and once a level deeper, next to an element
    // that must stay, plus one child that is not a ScreenObject.
    const QByteArray full = R"(<Template ID="FULL" Name="Full">
        <QuestionTypes><Type>MultipleChoice</Type><Type>TrueFalse</Type></QuestionTypes>
        <Categories><Category>Math</Category></Categories>
        <ScreenObjects>
            <ScreenObject Type="Shape"><StyleModified>True</StyleModified></ScreenObject>
            <ScreenObject Type="Text"><Inner><StyleModified>False</StyleModified><Keep/></Inner></ScreenObject>
            <Other/>
        </ScreenObjects>
    </Template>)";
    TGTestFiles::writeFile(templatesPath(QStringLiteral("FULL.lyt")), full);
    const TGTemplate stored(QStringLiteral("FULL"));
    EXPECT_EQ(stored.questionTypes(), (QStringList { QStringLiteral("MultipleChoice"), QStringLiteral("TrueFalse") }));
    EXPECT_EQ(stored.categories(), QStringList { QStringLiteral("Math") });
    const auto objects = stored.screenObjectElements();
    // Other is skipped, so two objects remain of the three children.
    ASSERT_EQ(objects.size(), 2u);
    // StyleModified is removed at both depths: the first object ends up empty, while the second
    // keeps Inner with only Keep inside.
    EXPECT_TRUE(childNames(*objects[0]).isEmpty());
    EXPECT_EQ(childNames(*objects[1]), QStringList { QStringLiteral("Inner") });
    EXPECT_EQ(childNames(*objects[1]->childElements().first()), QStringList { QStringLiteral("Keep") });
    // The removal works on what is handed out; the stored file must remain the same byte for byte.
    EXPECT_EQ(TGTestFiles::readFile(templatesPath(QStringLiteral("FULL.lyt"))), full);

    // A file that can't be read gives an empty template, logged.
    TGTestFiles::writeFile(templatesPath(QStringLiteral("BROKEN.lyt")), "<Template ID=\"BROKEN\"><Categories>");
    const TGTemplate broken(QStringLiteral("BROKEN"));
    EXPECT_EQ(broken.categories(), QStringList { QStringLiteral("All") });
    EXPECT_FALSE(broken.questionTypes().has_value());
    EXPECT_TRUE(broken.screenObjectElements().empty());
    // Capturing starts after the direct construction above, so the message checked below can only
    // come from the manager's call.
    TGLogCapture log;
    // An unreadable file still gives an object, not null. Callers recognize it by its null
    // identifier.
    const auto listed = Manager::templateForFileName(QStringLiteral("BROKEN.lyt"));
    EXPECT_TRUE(listed->identifier().isNull());
    EXPECT_TRUE(listed->title().isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("Bad template file: BROKEN.lyt.")));
}

TEST_F(TGTemplateTest, SavedTemplatesAreListedWithTheirThumbnailsAndDeleted)
{
    // Follows one template through its whole life: named, saved with a picture, listed, saved
    // again and deleted.
    auto document = TGTemplate::defaultTemplateDocument();
    const QString id = document->rootElement()->stringValueOfAttributeForName(QStringLiteral("ID"));
    document->rootElement()->setAttributeWithStringValue(QStringLiteral("Name"), QStringLiteral("Two columns"));
    QImage thumbnail(32, 24, QImage::Format_RGB32);
    thumbnail.fill(QColor(255, 0, 0));
    ASSERT_TRUE(Manager::saveTemplateDocumentWithThumbnailImage(document.get(), thumbnail));

    const QByteArray written = TGTestFiles::readFile(Manager::templatePathForFileName(id));
    EXPECT_TRUE(written.startsWith("<?xml"));
    // The line break and the four spaces show that the document is written indented, one level
    // below the root.
    EXPECT_TRUE(written.contains("\n    <QuestionTypes>"));
    const QByteArray jpeg = TGTestFiles::readFile(Manager::thumbnailImagePathForFileName(id));
    // FF D8 is the marker that opens a JPEG stream, so this checks the real format and not just
    // the extension.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));

    const auto templates = Manager::templates();
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates[0]->identifier(), id);
    EXPECT_EQ(templates[0]->title(), QStringLiteral("Two columns"));
    const QImage read = templates[0]->thumbnailImage();
    ASSERT_EQ(read.size(), QSize(32, 24));
    // JPEG loses some precision, so pure red is checked with limits, at the middle of the picture.
    EXPECT_GT(read.pixelColor(16, 12).red(), 240);
    EXPECT_LT(read.pixelColor(16, 12).green(), 20);

    EXPECT_TRUE(Manager::saveTemplate(templates[0].get()));
    EXPECT_TRUE(Manager::deleteTemplate(templates[0].get()));
    // The path is worked out from the name alone and can still be asked for once the file is gone.
    // Deleting must take the thumbnail too.
    EXPECT_FALSE(QFileInfo::exists(Manager::templatePathForFileName(id)));
    EXPECT_FALSE(QFileInfo::exists(Manager::thumbnailImagePathForFileName(id)));
    EXPECT_TRUE(Manager::templates().isEmpty());
}

TEST_F(TGTemplateTest, DocumentsWithoutAUsableIDAreNotSaved)
{
    EXPECT_FALSE(Manager::saveTemplateDocument(nullptr));
    for (const char *id : { "", "../escaped", "a/b" }) {
        TGXMLDocument document(std::make_unique<TGXMLElement>(QStringLiteral("Template")));
        // The empty string stands for a document with no ID attribute at all; the other two IDs
        // are present but contain a separator.
        if (*id)
            document.rootElement()->setAttributeWithStringValue(QStringLiteral("ID"), QString::fromUtf8(id));
        // The picture is valid, so the refusal can only be due to the ID, and it must come before
        // either file is written.
        EXPECT_FALSE(Manager::saveTemplateDocumentWithThumbnailImage(&document, QImage(4, 3, QImage::Format_RGB32)))
            << id;
    }
    // Looks through the whole support folder rather than only Templates, since "../escaped" would
    // land one level above.
    EXPECT_TRUE(filesBelow(m_support.path()).isEmpty());
}

TEST_F(TGTemplateTest, ExportedPackagesImportWithTemplatesThumbnailsAndMedia)
{
    const QByteArray picture("picture bytes");
    const QString pictureSource = m_work.filePath(QStringLiteral("photo.png"));
    TGTestFiles::writeFile(pictureSource, picture);
    // Media is registered under the template's ID, T1, which is how the export finds the files
    // belonging to a template.
    ASSERT_FALSE(TGMediaManager::addImageWithPathForActivityID(pictureSource, QStringLiteral("T1")).isNull());
    // The store renames the picture after its contents, so the document must refer to this name
    // and not to "photo".
    const QString pictureName = md5Name(picture, QStringLiteral("png"));

    auto first = TGXMLDocument::documentWithData(
        templateXML(QStringLiteral("T1"), QStringLiteral("First"), { { QStringLiteral("Image"), pictureName } }));
    ASSERT_TRUE(Manager::saveTemplateDocumentWithThumbnailImage(first.get(), QImage(16, 12, QImage::Format_RGB32)));
    auto second = TGXMLDocument::documentWithData(templateXML(QStringLiteral("T2"), QStringLiteral("Second")));
    // Saved without a picture, which is why the package below has T1.jpg but no T2.jpg.
    ASSERT_TRUE(Manager::saveTemplateDocument(second.get()));

    // Left behind by an earlier export that was cut short.
    const QString staging = QDir(Manager::templatesDirectory()).filePath(QStringLiteral("Temp Package Construction"));
    TGTestFiles::writeFile(QDir(staging).filePath(QStringLiteral("Old/junk.txt")), "old");

    const QString package = m_work.filePath(QStringLiteral("Shared.tgt"));
    ASSERT_TRUE(Manager::exportTemplatesToPath(Manager::templates(), package));
    // The staging folder goes after the export, and the old junk file must not appear among the
    // unpacked files either.
    EXPECT_FALSE(QFileInfo::exists(staging));
    const QString unpacked = m_work.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(TGFileManager::unzipFileAtPathToDirectory(package, unpacked));
    // Compared as a sorted list: "T1" and "T2" come before "Thumbnails" because digits sort before
    // letters.
    EXPECT_EQ(filesBelow(unpacked),
        (QStringList { QStringLiteral("Media/") + pictureName, QStringLiteral("Templates/T1.lyt"),
            QStringLiteral("Templates/T2.lyt"), QStringLiteral("Templates/Thumbnails/T1.jpg") }));

    // Another user's library.
    QTemporaryDir otherSupport;
    // Later manager calls see an empty library. The package stays reachable because it lies in the
    // work folder, outside both libraries.
    TGScopedEnvironment otherVariable("TANAGER_SUPPORT_DIR", QFile::encodeName(otherSupport.path()));
    // Without this, the picture could still be found in the cache and the test would not show that
    // it came from the package.
    TGMediaManager::wipeOutMediaCache();
    // No notes.txt was written, yet the call succeeds: a path that is not a package is passed over
    // without spoiling the result.
    ASSERT_TRUE(Manager::importTemplatePackagesAtPaths({ m_work.filePath(QStringLiteral("notes.txt")), package }));
    const auto templates = Manager::templates();
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[0]->title(), QStringLiteral("First"));
    EXPECT_EQ(templates[0]->thumbnailImage().size(), QSize(16, 12));
    EXPECT_EQ(templates[1]->title(), QStringLiteral("Second"));
    EXPECT_EQ(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(QStringLiteral("T1"), false),
        QStringList { pictureName });
    // Being listed for T1 is not enough; the file itself must have been copied into the store.
    EXPECT_TRUE(QFileInfo::exists(TGMediaManager::localMediaPathForFileName(pictureName)));
    EXPECT_FALSE(QFileInfo::exists(QDir(Manager::templatesDirectory()).filePath(QStringLiteral("temp folder"))));
}

TEST_F(TGTemplateTest, ImportRegistersMediaOnlyForImagesEquationsAndMovies)
{
    const QByteArray image("image"), equation("equation"), movie("movie"), flash("flash");
    const QString imageName = md5Name(image, QStringLiteral("png"));
    const QString equationName = md5Name(equation, QStringLiteral("pdf"));
    const QString movieName = md5Name(movie, QStringLiteral("mov"));
    const QString flashName = md5Name(flash, QStringLiteral("swf"));
    // The Flash file is named twice, once by its own object type and once by a lower-case "image".
    // Neither may register it, so the type comparison respects letter case. The last object names
    // a file that the package lacks.
    QByteArray document = templateXML(QStringLiteral("MIX"), QStringLiteral("Mixed"),
        { { QStringLiteral("Image"), imageName }, { QStringLiteral("Equation"), equationName },
            { QStringLiteral("ConfigurableFlashObject"), flashName }, { QStringLiteral("image"), flashName },
            { QStringLiteral("Image"), QStringLiteral("missing.png") } });
    // The movie names its file in a Movie child; a hostile reference names one outside.
    document.replace("</ScreenObjects>",
        ("<ScreenObject Type=\"Movie\"><Movie Reference=\"" + movieName.left(32).toUtf8()
            + "\" FileExtension=\"mov\"/></ScreenObject>"
              "<ScreenObject Type=\"Image\"><Image Reference=\"../../outside\" FileExtension=\"png\"/></ScreenObject>"
              "</ScreenObjects>"));
    // The Flash file is really in the package, so its absence from the result comes from the
    // object type and not from a missing file.
    const QString package = packageFromFiles(QStringLiteral("Mixed"),
        { { QStringLiteral("Templates/MIX.lyt"), document }, { QStringLiteral("Media/") + imageName, image },
            { QStringLiteral("Media/") + equationName, equation }, { QStringLiteral("Media/") + movieName, movie },
            { QStringLiteral("Media/") + flashName, flash } });
    // A file of that name really exists, so the reference that climbs out of the media folder is
    // not left out merely for want of a file.
    TGTestFiles::writeFile(QDir(m_support.path()).filePath(QStringLiteral("outside.png")), "not media");

    ASSERT_TRUE(Manager::importTemplatePackagesAtPaths({ package }));
    QStringList expected { imageName, equationName, movieName };
    // The order depends on the digests, so it is sorted here to match the listing.
    expected.sort();
    EXPECT_EQ(
        TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(QStringLiteral("MIX"), false), expected);
}

TEST_F(TGTemplateTest, HostileOrDamagedPackagesReplaceNothing)
{
    TGTestFiles::writeFile(templatesPath(QStringLiteral("T.lyt")), "<Template ID=\"T\" Name=\"Installed\"/>");
    // Kept as bytes, so that the comparisons below notice any rewriting and not just a changed
    // name.
    const QByteArray installed = TGTestFiles::readFile(templatesPath(QStringLiteral("T.lyt")));

    // An entry climbing out of the work folder: nothing of the package is unpacked.
    const QString hostile = m_work.filePath(QStringLiteral("hostile.tgt"));
    // The first entry is well formed and has the name of an installed template. It must be held
    // back as well, because one bad entry name rejects the whole archive.
    writeRawZip(hostile,
        { { "Templates/T.lyt", "<Template ID=\"T\" Name=\"Hostile\"/>" }, { "../../escaped.lyt", "<Template/>" } });
    TGLogCapture log;
    // Three things are checked for the refusal: the result and its log message, the untouched
    // template, and no leftovers in the support folder or the work folder.
    EXPECT_FALSE(Manager::importTemplatePackagesAtPaths({ hostile }));
    EXPECT_TRUE(log.contains(QStringLiteral("could not be opened")));
    EXPECT_EQ(TGTestFiles::readFile(templatesPath(QStringLiteral("T.lyt"))), installed);
    EXPECT_FALSE(QFileInfo::exists(QDir(m_support.path()).filePath(QStringLiteral("escaped.lyt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(Manager::templatesDirectory()).filePath(QStringLiteral("temp folder"))));

    // A damaged document is skipped; its good neighbour goes in.
    const QString damaged = packageFromFiles(QStringLiteral("Damaged"),
        { { QStringLiteral("Templates/T.lyt"), "<Template ID=\"T\"><ScreenObjects>" },
            { QStringLiteral("Templates/U.lyt"), "<Template ID=\"U\" Name=\"New\"/>" } });
    // The result is false as soon as one document is bad, even though U.lyt was imported. False
    // therefore does not mean that nothing changed.
    EXPECT_FALSE(Manager::importTemplatePackagesAtPaths({ damaged }));
    EXPECT_TRUE(log.contains(QStringLiteral("Bad template file: T.lyt.")));
    EXPECT_EQ(TGTestFiles::readFile(templatesPath(QStringLiteral("T.lyt"))), installed);
    EXPECT_EQ(Manager::templateForFileName(QStringLiteral("U"))->title(), QStringLiteral("New"));

    // Without a Templates folder nothing is imported and the work folder still goes.
    const QString empty = packageFromFiles(QStringLiteral("Empty"), { { QStringLiteral("Media/x.png"), "x" } });
    // A package without templates counts as success, unlike one with a damaged document.
    EXPECT_TRUE(Manager::importTemplatePackagesAtPaths({ empty }));
    // T and U come from the earlier steps, so the listing must not have grown.
    EXPECT_EQ(
        Manager::templateFilesWithFullPaths(false), (QStringList { QStringLiteral("T.lyt"), QStringLiteral("U.lyt") }));
    EXPECT_FALSE(QFileInfo::exists(QDir(Manager::templatesDirectory()).filePath(QStringLiteral("temp folder"))));
}

TEST_F(TGTemplateTest, OversizedDocumentsAreRefusedUnparsed)
{
    // Far larger than any template, though it starts as a good one (sparse on the disk).
    TGTestFiles::writeFile(templatesPath(QStringLiteral("Huge.lyt")), "<Template ID=\"Huge\" Name=\"Huge\"/>");
    // Growing the file adds bytes after the good document and puts it one byte over the limit.
    ASSERT_TRUE(QFile::resize(templatesPath(QStringLiteral("Huge.lyt")), TGFileManager::MaximumDocumentFileSize + 1));
    QString error;
    EXPECT_FALSE(Manager::newTemplateDocumentForFileName(QStringLiteral("Huge"), &error));
    // The message about size, not a parse error, shows that the length is checked before the
    // contents are read.
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
    TGLogCapture log;
    EXPECT_TRUE(Manager::templateForFileName(QStringLiteral("Huge"))->title().isEmpty());
    // The log repeats the name as it was passed in, here without an extension; the broken template
    // above was asked for as "BROKEN.lyt" and logged that way.
    EXPECT_TRUE(log.contains(QStringLiteral("Bad template file: Huge.")));
}

TEST_F(TGTemplateTest, AThumbnailThatCannotBeCopiedIsLoggedAndTheOthersGoOn)
{
    // A folder takes the place of the thumbnail file, so the copy of A.jpg has to fail.
    QDir().mkpath(QDir(Manager::thumbnailsDirectory()).filePath(QStringLiteral("A.jpg")));
    const QString package = packageFromFiles(QStringLiteral("Thumbs"),
        { { QStringLiteral("Templates/Thumbnails/A.jpg"), "a" }, { QStringLiteral("Templates/Thumbnails/B.jpg"), "b" },
            { QStringLiteral("Templates/Thumbnails/notes.txt"), "n" } });
    TGLogCapture log;
    // A thumbnail that fails to copy does not make the import fail, in contrast to a damaged
    // template document.
    EXPECT_TRUE(Manager::importTemplatePackagesAtPaths({ package }));
    // Exactly one message: B.jpg was copied, and notes.txt was passed over without an attempt,
    // which the last check confirms.
    EXPECT_EQ(log.count(QStringLiteral("There was a problem copying \"")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("A.jpg\".\nReason: ")));
    EXPECT_EQ(TGTestFiles::readFile(Manager::thumbnailImagePathForFileName(QStringLiteral("B"))), QByteArray("b"));
    EXPECT_FALSE(QFileInfo::exists(QDir(Manager::thumbnailsDirectory()).filePath(QStringLiteral("notes.txt"))));
}

TEST_F(TGTemplateTest, DefaultPackagesInstallOncePerShippedVersion)
{
    // One starting state and the expected outcome. A null string means that the version file is
    // not written, which differs from a file holding "0".
    struct Case
    {
        const char *name;
        const char *installed; // nullptr: no version file
        const char *shipped;
        bool nested; // the package folder lies below the given one
        bool imports;
    };
    // An import happens only when the shipped number is greater than the installed one: 4 over 3
    // and 1 over nothing, but not 3 over 3 or 4 over 5. Without a shipped number nothing is
    // installed.
    const Case cases[] = {
        { "same version", "3", "3", false, false },
        { "newer version", "3", "4", false, true },
        { "first start", nullptr, "1", true, true },
        { "no shipped version", nullptr, nullptr, false, false },
        { "older shipped", "5", "4", false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh library per case, because an import in one case would leave D1 and a version
        // number behind for the next.
        QTemporaryDir support;
        TGScopedEnvironment variable("TANAGER_SUPPORT_DIR", QFile::encodeName(support.path()));
        TGMediaManager::wipeOutMediaCache();
        if (c.installed)
            TGTestFiles::writeFile(Manager::currentTemplateVersionPath(), c.installed);

        QTemporaryDir shippedFiles;
        // The nested variant puts the folder two levels down and in capitals, so it is found only
        // by a search that goes into subfolders and ignores letter case.
        const QString source = QDir(shippedFiles.path()).filePath(c.nested ? "Shared/TEMPLATES" : "Templates");
        const QString package = packageFromFiles(QStringLiteral("Default"),
            { { QStringLiteral("Templates/D1.lyt"), "<Template ID=\"D1\" Name=\"Default\"/>" } });
        QDir().mkpath(source);
        ASSERT_TRUE(QFile::copy(package, QDir(source).filePath(QStringLiteral("Default.tgt"))));
        if (c.shipped)
            TGTestFiles::writeFile(TGFileManager::versionPathInDirectory(source), c.shipped);

        // The nested case passes the outermost folder, and the others pass the package folder
        // itself.
        const QString given = c.nested ? shippedFiles.path() : source;
        EXPECT_EQ(Manager::importDefaultTemplatePackageIfNeededFromDirectory(given), c.imports);
        EXPECT_EQ(Manager::templateExists(QStringLiteral("D1")), c.imports);
        // After an import the shipped number must be recorded, or the package would be installed
        // again at the next start. Otherwise the old number stays: "older shipped" still gives 5,
        // and "no shipped version" gives 0.
        EXPECT_EQ(Manager::currentTemplateVersionNumber(),
            c.imports ? QByteArray(c.shipped).toInt() : (c.installed ? QByteArray(c.installed).toInt() : 0));
    }
    // A folder that does not exist counts as nothing to import.
    EXPECT_FALSE(Manager::importDefaultTemplatePackageIfNeededFromDirectory(m_work.filePath(QStringLiteral("none"))));
}
