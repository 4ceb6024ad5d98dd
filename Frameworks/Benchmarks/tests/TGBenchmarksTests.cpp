/*
 * Checks how question XML and benchmark files on disk are turned into categories and standards.
 * One test parses XML held in memory into collections; the others write small files into the
 * folders the controllers name, read them back, and try files and names that must be refused. The
 * two helpers do the setup, so a test body holds little more than its sample and what is expected
 * of it.
 */
#include "Benchmarks/CategoriesController.h"
#include "Benchmarks/StandardsController.h"
#include "Benchmarks/TGCategoryFile.h"
#include "Benchmarks/TGQuestionCategoriesCollection.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"
#include "Benchmarks/TGStandardsFile.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A parse failure is recorded with the parser's message and a null pointer is returned. EXPECT is
// used because an ASSERT macro returns without a value and can't stand in a function that returns
// one.
std::unique_ptr<TGXMLElement> element(const QString &xml)
{
    QString error;
    auto parsed = TGXMLElement::elementWithXMLString(xml, &error);
    EXPECT_TRUE(parsed) << error.toStdString();
    return parsed;
}

// Makes the folder first, since QFile::open creates a file but not the folders above it. The
// ASSERT ends only this helper; the calling test goes on after it.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

} // namespace

TEST(TGQuestionCollections, ReadKeysAndIDsInDocumentOrderOnce)
{
    // The sample holds a repeated file, a repeated ID, an ID with spaces around it and a file
    // without a Name.
    const auto categories = element(
        QStringLiteral("<Categories>"
                       "<CategoryFile Name=\"Math\"><Category>3</Category><Category> 1 </Category></CategoryFile>"
                       "<CategoryFile><Category>9</Category></CategoryFile>"
                       "<CategoryFile Name=\"Art\"><Category>2</Category></CategoryFile>"
                       "<CategoryFile Name=\"Math\"><Category>3</Category><Category>4</Category></CategoryFile>"
                       "</Categories>"));
    const auto collection
        = TGQuestionCategoriesCollection::createQuestionCategoriesCollectionForCategoriesElement(categories.get());
    // Four CategoryFile elements give two entries: the nameless one with 9 is dropped, and the
    // second Math joins the first.
    ASSERT_EQ(collection->categories().size(), 2);
    EXPECT_EQ(collection->categories().at(0).first, QStringLiteral("Math"));
    const QList<TGQuestionCategory> math = collection->categories().at(0).second;
    // Math lists 3 and 1, then 3 and 4; the second 3 is not added again, which leaves 3, 1, 4.
    ASSERT_EQ(math.size(), 3);
    EXPECT_EQ(math.at(0).categoryID(), QStringLiteral("3"));
    EXPECT_EQ(math.at(1).categoryID(), QStringLiteral("1"));
    EXPECT_EQ(math.at(2).categoryID(), QStringLiteral("4"));
    EXPECT_EQ(collection->categories().at(1).first, QStringLiteral("Art"));
    // IDs are counted, not files: three under Math and one under Art.
    EXPECT_EQ(collection->count(), 4);

    const auto standards
        = element(QStringLiteral("<Standards>"
                                 "<StandardsFile Name=\"TX Math\"><Standard>A.1</Standard><Standard/></StandardsFile>"
                                 "<StandardsFile Name=\"CA Math\"><Standard>B.2</Standard></StandardsFile>"
                                 "</Standards>"));
    auto standardsCollection
        = TGQuestionStandardsCollection::createQuestionStandardsCollectionForStandardsElement(standards.get());
    // A.1 is already under TX Math, so this adds nothing, while the next call names a new file and
    // puts a third entry at the end.
    standardsCollection->addStandardWithIDFilename(QStringLiteral("A.1"), QStringLiteral("TX Math"));
    standardsCollection->addStandardWithIDFilename(QStringLiteral("C.3"), QStringLiteral("NY Math"));
    ASSERT_EQ(standardsCollection->standards().size(), 3);
    EXPECT_EQ(standardsCollection->standards().at(0).second, QStringList { QStringLiteral("A.1") });
    EXPECT_EQ(standardsCollection->standards().at(2).first, QStringLiteral("NY Math"));

    EXPECT_TRUE(
        TGQuestionCategoriesCollection::createQuestionCategoriesCollectionForCategoriesElement(nullptr)->isEmpty());
    EXPECT_TRUE(
        TGQuestionStandardsCollection::createQuestionStandardsCollectionForStandardsElement(nullptr)->isEmpty());
}

TEST(TGBenchmarksFiles, ReadEntriesAndRefuseDamagedFiles)
{
    const QString categoryPath = QDir(CategoriesController::categoriesDirectory()).filePath(QStringLiteral("Math.tgc"));
    writeFile(categoryPath,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Categories Name=\"Math\">"
        "<Category ID=\"1\"> Fractions </Category><Category ID=\"1\">Second</Category>"
        "<Category>no ID</Category><Category ID=\"2\"/></Categories>");
    EXPECT_EQ(CategoriesController::pathForCategoriesFileName(QStringLiteral("Math.tgc")), categoryPath);
    const TGCategoryFile categories(categoryPath);
    ASSERT_TRUE(categories.isValid());
    // Two categories have ID 1: the first one wins, and its text comes back without the outer
    // spaces.
    EXPECT_EQ(categories.textForCategoryID(QStringLiteral("1")), QStringLiteral("Fractions"));
    EXPECT_EQ(categories.textForCategoryID(QStringLiteral("2")), QStringLiteral(""));
    EXPECT_TRUE(categories.textForCategoryID(QStringLiteral("3")).isNull());

    // This path is given before the file exists, whereas pathForCategoriesFileName answers a null
    // string for an absent file, as the last test shows.
    const QString standardsPath = StandardsController::pathForStandardFileName(QStringLiteral("TX Math"));
    EXPECT_EQ(standardsPath, QDir(StandardsController::standardsDirectory()).filePath(QStringLiteral("TX Math")));
    writeFile(standardsPath, "<Standards Name=\"Texas\"><Standard ID=\"A.1\">Place value</Standard></Standards>");
    const TGStandardsFile standards(standardsPath);
    ASSERT_TRUE(standards.isValid());
    // The name comes from the root's Name attribute, not from the file name TX Math.
    EXPECT_EQ(standards.name(), QStringLiteral("Texas"));
    ASSERT_TRUE(standards.linkedStandardForStandardID(QStringLiteral("A.1")));
    EXPECT_EQ(standards.linkedStandardForStandardID(QStringLiteral("A.1"))->title(), QStringLiteral("Place value"));
    EXPECT_FALSE(standards.linkedStandardForStandardID(QStringLiteral("Z")));

    // Damaged files: none is read in part, each says why in the log.
    TGLogCapture log;
    const QString truncated = QDir(StandardsController::standardsDirectory()).filePath(QStringLiteral("Truncated"));
    // The start tag with A.1 is intact here, so a reader that kept what it had parsed so far would
    // know A.1 below.
    writeFile(truncated, "<Standards><Standard ID=\"A.1\">Place");
    const QString wrongRoot = QDir(StandardsController::standardsDirectory()).filePath(QStringLiteral("Wrong"));
    writeFile(wrongRoot, "<Categories><Category ID=\"A.1\">Place value</Category></Categories>");
    for (const QString &path : { truncated, wrongRoot, QStringLiteral("/nonexistent/file") }) {
        const TGStandardsFile damaged(path);
        EXPECT_FALSE(damaged.isValid()) << path.toStdString();
        EXPECT_FALSE(damaged.linkedStandardForStandardID(QStringLiteral("A.1"))) << path.toStdString();
    }
    EXPECT_EQ(log.count(QStringLiteral("Bad standards file")), 3);
}

TEST(TGBenchmarksFiles, NamesFromDocumentsStayInsideTheirFolders)
{
    TGLogCapture log;
    for (const QString &name : { QStringLiteral("../Math.tgc"), QStringLiteral("/etc/passwd"), QStringLiteral(".."),
             QStringLiteral(""), QStringLiteral(".hidden") }) {
        EXPECT_TRUE(CategoriesController::pathForCategoriesFileName(name).isNull()) << name.toStdString();
        EXPECT_TRUE(StandardsController::pathForStandardFileName(name).isNull()) << name.toStdString();
    }
    // This name is acceptable in itself; null here only says that no such file exists.
    EXPECT_TRUE(CategoriesController::pathForCategoriesFileName(QStringLiteral("Missing.tgc")).isNull());
}
