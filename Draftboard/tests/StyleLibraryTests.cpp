// The style library on disk: style lists, thumbnails rendered a group at a time, style packages
// in and out (hostile ones included) and the default package installed once per version.
#include "StyleLibraryFixture.h"

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Widgetry/TGProgressDialog.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>

#include <functional>

namespace {

// One archive entry as raw bytes, so a name can hold a backslash, a parent folder or a leading
// slash exactly as written. For a symbolic link the content is the path the link points to.
struct Entry
{
    QByteArray name;
    QByteArray content;
    bool symbolicLink = false;
};

// An archive holding exactly these entry names, the way a hostile or foreign package holds them.
void makeArchive(const QString &path, const QList<Entry> &entries)
{
    int code = 0;
    // Truncating matters because the tests write the same archive name again for each row; without
    // it, entries of the row before would still be in the package.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const Entry &entry : entries) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them only when the
        // archive is closed, so the entries must stay alive and unchanged until then; the
        // reference parameter ensures that.
        zip_source_t *source
            = zip_source_buffer(archive, entry.content.constData(), zip_uint64_t(entry.content.size()), 0);
        // No overwrite flag is given, so a second entry with the same name yields -1 and fails
        // here. As in any helper, a failed ASSERT leaves only this function and the calling test
        // goes on.
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << entry.name.constData();
        // The upper 16 bits of the external attributes hold the Unix mode. A link with 0777 has
        // the mode 0xA1FF, stored as 0xA1FF0000. Without it the entry would be a plain text file
        // that happens to contain a path.
        if (entry.symbolicLink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // Closing is the step that writes the file, so an archive is on disk only after this succeeds.
    ASSERT_EQ(zip_close(archive), 0);
}

// Encodes a real 4 by 4 picture in memory, so code that decodes the media gets a valid PNG without
// a file in the source tree.
QByteArray pngData()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A stored style document; with a media reference its background shows that image.
QByteArray styleXML(const QString &id, const QString &name, const QString &mediaReference = QString())
{
    // Null and empty differ here: a null ID leaves the attribute out, while an empty one would
    // write ID="". The row about a style without ID relies on passing QString().
    const QString idAttribute = id.isNull() ? QString() : QStringLiteral(" ID=\"%1\"").arg(id);
    // The reference is the media file's name without extension: "aaa111" here belongs to
    // Media/aaa111.png in the package, as the extension is an attribute of its own.
    const QString image = mediaReference.isNull()
        ? QString()
        : QStringLiteral("<Image Name=\"pic\" FileExtension=\"png\" Reference=\"%1\" Layout=\"0\"/>")
              .arg(mediaReference);
    // The three values go in with one arg call, so a percent sign in a name is not taken for a
    // placeholder. Nothing is escaped for XML: names and IDs must be free of quotes, ampersands
    // and angle brackets.
    return QStringLiteral("<Style%1 Name=\"%2\"><Background><BackgroundFilter/><Color>FFFF0000</Color>%3"
                          "<Content Percentage=\"100\"/></Background></Style>")
        .arg(idAttribute, name, image)
        .toUtf8();
}

// The file name is the ID plus the extension, so ID "A" is stored as A.style. Tests that write raw
// XML here must give the document the same ID.
QString installedPath(const QString &id)
{
    return QDir(TGStylesFileManager::stylesDirectory()).filePath(id + QStringLiteral(".style"));
}

// Reads the stored document afresh. Without a document the result is a null string, so a
// comparison with an expected name fails instead of crashing.
QString installedName(const QString &id)
{
    const auto document = TGStylesFileManager::newStyleDocumentForFileName(id);
    return document ? document->rootElement()->stringValueOfAttributeForName(QStringLiteral("Name")) : QString();
}

// With false the list holds bare file names such as "aaa111.png", which is what the tests compare
// with.
QStringList mediaOf(const QString &id)
{
    return TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(id, false);
}

// Asks the shared controller, which outlives a single row or test; whoever removes the styles
// directory has to refresh the categories too.
QStringList styleCategories()
{
    return StyleController::sharedInstance().layoutController().categoryController().categories();
}

// Takes the same route as the application: a TGStyle builds its document from a data source and
// the manager saves it. Use it when the style needs no media; styles with a media reference are
// written as raw XML.
void writeStyle(const QString &id, const QString &name, const QColor &background = Qt::white)
{
    TGSlideLayersDataSource look;
    look.setBackgroundColor(background);
    TGStyle style(id);
    style.setTitle(name);
    ASSERT_TRUE(StylesImportExportManager::saveStyleDocument(style.styleDocumentForDataSource(&look).get()));
}

class StyleLibraryTest : public StyleLibraryFixture
{
protected:
    // Only builds a path and creates nothing, so it also serves to name a file that does not
    // exist.
    QString package(const QString &name) const { return m_folder.filePath(name); }
    // GoogleTest makes a new fixture object for each test, so each one starts with an empty folder
    // that is removed with the object.
    QTemporaryDir m_folder;
};

// Runs 45 styles through the renderer, which makes two full groups of 20 and one of 5, then loads
// the same styles again to show that stored thumbnails are reused.
TEST_F(StyleLibraryTest, ThumbnailsAreRenderedTwentyPerTurnAndOnlyWhenMissing)
{
    for (int i = 0; i < 45; ++i)
        writeStyle(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Style %1").arg(i));
    TGProgressDialog &dialog = TGProgressDialog::sharedInstance();
    // The dialog is shared and reports by signal, so both spies must be attached before the
    // refresh starts or the first signals would be missed.
    QSignalSpy opened(&dialog, &TGProgressDialog::dialogOpened);
    QSignalSpy values(&dialog, &TGProgressDialog::valueChanged);
    // Waiting runs the event loop, and the groups need it to make progress. The result is false if
    // refreshes are still pending after 60 seconds.
    const auto refreshed = [] {
        return QTest::qWaitFor(
            [] { return StylesImportExportManager::sharedInstance().thumbnailRefreshesInProgress() == 0; }, 60000);
    };

    QList<std::shared_ptr<TGStyle>> styles = StylesImportExportManager::stylesFromStyleFiles();
    ASSERT_EQ(styles.size(), 45);
    StylesImportExportManager::applyThumbnailImagesToStyles(styles);
    EXPECT_TRUE(styles.first()->thumbnailImage().isNull()) << "the groups run on later turns";
    ASSERT_TRUE(refreshed());

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toString(), QStringLiteral("Styles"));
    // The dialog reports a running total, not a group size: 0 at the start, then 20, 20 + 20 = 40
    // and 40 + 5 = 45.
    QList<double> steps;
    for (const QList<QVariant> &value : values)
        steps << value.first().toDouble();
    EXPECT_EQ(steps, (QList<double> { 0, 20, 40, 45 }));
    EXPECT_FALSE(dialog.isOpen());
    // Both results count: the picture in the style object and the file that the second half of the
    // test depends on.
    for (const auto &style : styles) {
        EXPECT_FALSE(style->thumbnailImage().isNull()) << style->identifier().toStdString();
        EXPECT_TRUE(QFileInfo::exists(StylesImportExportManager::styleThumbnailPathForStyle(style.get())));
    }

    // All stored now: the next refresh reads them and never opens the dialog.
    opened.clear();
    // Loading the list again gives new style objects without pictures from the first run, so a
    // thumbnail found below was read from its file.
    styles = StylesImportExportManager::stylesFromStyleFiles();
    StylesImportExportManager::applyThumbnailImagesToStyles(styles);
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(styles.last()->thumbnailImage().isNull());
}

// Each row prepares the styles directory, imports one package and checks what was installed. The
// first two rows belong together: a packaged style that carries an installed ID leaves that file
// alone, whereas one without ID overwrites it.
TEST_F(StyleLibraryTest, PackageImportInstallsStylesMediaAndCategories)
{
    const QByteArray png = pngData();
    const QByteArray categories = "<Categories><Category>All</Category><Category>Math</Category></Categories>";
    const struct
    {
        const char *name;
        std::function<void()> installed;
        QList<Entry> entries;
        std::function<void()> check;
    } rows[] = {
        { "an installed ID keeps its file; media and categories still come",
            [] { TGTestFiles::writeFile(installedPath("A"), styleXML("A", "Installed")); },
            { { "Categories.xml", categories }, { "Styles/A.style", styleXML("A", "Packaged", "aaa111") },
                { "Media/aaa111.png", png } },
            [] {
                EXPECT_EQ(installedName("A"), QStringLiteral("Installed"));
                EXPECT_EQ(mediaOf("A"), QStringList { "aaa111.png" });
                EXPECT_TRUE(styleCategories().contains(QStringLiteral("Math")));
            } },
        { "a style without ID takes its file name and replaces the installed one",
            [] { TGTestFiles::writeFile(installedPath("B"), styleXML("B", "Old")); },
            { { "Styles/B.style", styleXML(QString(), "New") } },
            [] {
                // The document had no ID, so the import took "B" from Styles/B.style. The next
                // check makes sure that the ID was also written into the stored file.
                EXPECT_EQ(installedName("B"), QStringLiteral("New"));
                const auto document = TGStylesFileManager::newStyleDocumentForFileName("B");
                EXPECT_EQ(document->rootElement()->stringValueOfAttributeForName("ID"), QStringLiteral("B"));
            } },
        { "flat Windows names are found in their folders", [] {},
            { { "Styles\\W.style", styleXML("W", "Windows", "bbb222") }, { "Media\\bbb222.png", png } },
            [] {
                // The C++ literals hold one backslash each. Where a backslash is no separator,
                // such an entry unpacks as a single file called "Styles\W.style", and the import
                // still has to find the style and its media.
                EXPECT_EQ(installedName("W"), QStringLiteral("Windows"));
                EXPECT_EQ(mediaOf("W"), QStringList { "bbb222.png" });
            } },
        { "no Categories.xml leaves the categories", [] {}, { { "Styles/N.style", styleXML("N", "Plain") } },
            [] {
                EXPECT_EQ(installedName("N"), QStringLiteral("Plain"));
                // With the directory removed and the list refreshed before the row, "All" is the
                // one category left, so anything more would have come from the import.
                EXPECT_EQ(styleCategories(), QStringList { "All" });
            } },
        { "a style is installed under its ID, not the package's file name", [] {},
            { { "Styles/other name.style", styleXML("R", "Renamed") } },
            [] {
                EXPECT_EQ(installedName("R"), QStringLiteral("Renamed"));
                EXPECT_FALSE(QFileInfo::exists(installedPath("other name")));
            } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Rows must not see each other's files. The refresh has to follow the removal, or "Math"
        // from the first row could still be listed in the row that expects "All" alone.
        QDir(TGStylesFileManager::stylesDirectory()).removeRecursively();
        StyleController::sharedInstance().layoutController().categoryController().refreshCategories();
        row.installed();
        makeArchive(package("p.tgs"), row.entries);
        // The text file is never created and comes first on purpose: a path that is no package
        // must not keep the next one from being imported.
        StylesImportExportManager::importStylePackagesAtPaths({ package("notes.txt"), package("p.tgs") });
        row.check();
        // The import unpacks into this folder inside the styles directory and has to remove it in
        // each of the cases.
        EXPECT_FALSE(QFileInfo::exists(QDir(TGStylesFileManager::stylesDirectory()).filePath("temp folder")));
    }
}

// Each package pairs a harmless style with one bad entry. Refusing only the bad entry is not
// enough: the import must return false and leave the good style out as well.
TEST_F(StyleLibraryTest, HostilePackagesAreRefusedWhole)
{
    const struct
    {
        const char *name;
        Entry hostile;
    } rows[] = {
        { "a parent folder", { "../escaped.style", styleXML("E", "Escaped") } },
        { "an absolute name", { "/tmp/escaped.style", styleXML("E", "Escaped") } },
        { "a symbolic link", { "Styles/link.style", "/etc/passwd", true } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The good style comes first, so an import that installed entries as it met them would
        // leave "G" behind and fail the check.
        makeArchive(package("bad.tgs"), { { "Styles/G.style", styleXML("G", "Good") }, row.hostile });
        EXPECT_FALSE(StylesImportExportManager::importStylePackageAtPath(package("bad.tgs")));
        EXPECT_FALSE(TGStylesFileManager::styleExists("G"));
        // The name "../escaped.style" can land in two places: here if it is resolved from a folder
        // inside the styles directory, or one level up, checked next, if resolved from the styles
        // directory itself.
        EXPECT_FALSE(QFileInfo::exists(QDir(TGStylesFileManager::stylesDirectory()).filePath("escaped.style")));
        EXPECT_FALSE(
            QFileInfo::exists(QFileInfo(TGStylesFileManager::stylesDirectory()).dir().filePath("escaped.style")));
    }
}

// A round trip: export two styles, one of them with media, and a category, remove everything from
// the library, then import the package and compare.
TEST_F(StyleLibraryTest, AnExportedPackageImportsAgain)
{
    const QString media = TGMediaManager::addImageWithDataPathExtensionForActivityID(pngData(), "png", "X");
    ASSERT_FALSE(media.isNull());
    const QString mediaName = QFileInfo(media).fileName();
    // The reference is the stored file's base name, without the extension, which links the style
    // to the image just added for the ID "X".
    TGTestFiles::writeFile(installedPath("X"), styleXML("X", "Ex", QFileInfo(media).completeBaseName()));
    writeStyle("Y", "Why");
    ASSERT_TRUE(StyleController::sharedInstance().layoutController().categoryController().addCategory("Math"));

    QList<std::shared_ptr<TGStyle>> styles = StylesImportExportManager::stylesFromStyleFiles();
    ASSERT_TRUE(StylesImportExportManager::exportStylesToPath(styles, package("All Styles.tgs")));
    // Styles, media and the category file have to be gone before the import. The two assertions
    // below confirm this for styles and media, so what is found afterwards came out of the
    // package.
    for (const auto &style : styles)
        StylesImportExportManager::deleteStyle(style.get());
    QFile::remove(QDir(TGStylesFileManager::stylesDirectory()).filePath("Categories.xml"));
    ASSERT_TRUE(StylesImportExportManager::stylesFromStyleFiles().isEmpty());
    ASSERT_TRUE(mediaOf("X").isEmpty());

    ASSERT_TRUE(StylesImportExportManager::importStylePackagesAtPaths({ package("All Styles.tgs") }));
    EXPECT_EQ(installedName("X"), QStringLiteral("Ex"));
    EXPECT_EQ(installedName("Y"), QStringLiteral("Why"));
    EXPECT_EQ(mediaOf("X"), QStringList { mediaName });
    EXPECT_EQ(styleCategories(), (QStringList { "All", "Math" }));
    // The export gathers its files in this folder inside the styles directory and must clean it
    // up.
    EXPECT_FALSE(QFileInfo::exists(QDir(TGStylesFileManager::stylesDirectory()).filePath("Temp Package Construction")));
}

// The package itself is there in each row, so the two version files alone decide. Equal versions
// import nothing, 3 against 4 imports, and a package without a version file is left alone.
TEST_F(StyleLibraryTest, TheDefaultPackageIsInstalledOncePerHigherVersion)
{
    const struct
    {
        const char *installed; // null: no version file
        const char *shipped;
        bool imports;
        const char *versionAfter;
    } rows[] = {
        { "3", "3", false, "3" }, { "3", "4", true, "4" }, { nullptr, nullptr, false, nullptr },
        { "5", "-1", true, "-1" }, // read as unsigned, -1 is the highest version
    };
    for (const auto &row : rows) {
        // The null checks are needed because building a std::string from a null pointer is
        // undefined behaviour.
        SCOPED_TRACE(
            std::string(row.installed ? row.installed : "none") + " / " + (row.shipped ? row.shipped : "none"));
        // Both folders start empty in each row; a style "D" or a version file from the row before
        // would change the outcome.
        QDir(TGStylesFileManager::stylesDirectory()).removeRecursively();
        const QString support = m_folder.filePath("Support Files");
        QDir(support).removeRecursively();
        const QString shipped = support + "/Defaults/Styles";
        QDir().mkpath(shipped);
        makeArchive(QDir(shipped).filePath("Default.tgs"), { { "Styles/D.style", styleXML("D", "Default") } });
        if (row.shipped)
            TGTestFiles::writeFile(TGFileManager::versionPathInDirectory(shipped), row.shipped);
        if (row.installed)
            TGTestFiles::writeFile(TGStylesFileManager::currentStyleVersionPath(), row.installed);

        EXPECT_EQ(StylesImportExportManager::importDefaultStylePackageIfNeededFromDirectory(support), row.imports);
        EXPECT_EQ(TGStylesFileManager::styleExists("D"), row.imports);
        // After an import the stored version equals the shipped one, which is what stops the next
        // start from importing again. A missing file reads as an empty string, and a null QString
        // compares equal to that.
        EXPECT_EQ(TGFileManager::stringValueOfVersionFileInDirectory(TGStylesFileManager::stylesDirectory()),
            row.versionAfter ? QString::fromLatin1(row.versionAfter) : QString());
    }
}

TEST_F(StyleLibraryTest, RenamingAndDeletingReachTheFiles)
{
    const QString media = TGMediaManager::addImageWithDataPathExtensionForActivityID(pngData(), "png", "Z");
    TGTestFiles::writeFile(installedPath("Z"), styleXML("Z", "Zed", QFileInfo(media).completeBaseName()));
    // For an empty list value(0) gives a null pointer, which the assertion catches, where first()
    // would be invalid.
    std::shared_ptr<TGStyle> style = StylesImportExportManager::stylesFromStyleFiles().value(0);
    ASSERT_TRUE(style);

    ASSERT_TRUE(StylesImportExportManager::renameStyleTo(style.get(), "Zeta"));
    // The list is read again from the files, so this checks the stored title and not just the
    // object in hand.
    EXPECT_EQ(StylesImportExportManager::stylesFromStyleFiles().value(0)->title(), QStringLiteral("Zeta"));

    TGLogCapture log;
    StylesImportExportManager::deleteStyle(style.get());
    // No thumbnail was rendered for this style, so deleting one fails and is logged. The text
    // shows the new title, so the rename changed the object too, and the checks below show that
    // the deletion went on regardless.
    EXPECT_TRUE(log.contains("Failed to delete thumbnail for style \"Zeta\" with ID: \"Z\"."));
    EXPECT_FALSE(TGStylesFileManager::styleExists("Z"));
    EXPECT_TRUE(mediaOf("Z").isEmpty());
}

} // namespace
