// The category lists of the style and template libraries: the file each list keeps, its edits
// and the combo box that shows it.
#include "Draftboard/styles/CategoryController.h"

#include "Testkit/TGTestFiles.h"
#include "Toolbelt/TGXMLElement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The names go in unescaped, so a test name must not contain characters such as & or <.
QByteArray categoriesXML(const QStringList &names)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Categories>";
    for (const QString &name : names)
        xml += "<Category>" + name.toUtf8() + "</Category>";
    return xml + "</Categories>\n";
}

// The names the file holds, in order; nullopt without a file.
std::optional<QStringList> namesInFile(const QString &path)
{
    // Three outcomes stay apart: no file gives nullopt, a file that cannot be parsed gives a
    // marker name, and a readable file gives its names, which may be an empty list.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto document = TGXMLDocument::documentWithContentsOfFile(path);
    if (!document)
        return QStringList { QStringLiteral("<unreadable>") };
    return document->rootElement()->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Category"), true);
}

// Takes both roles because setDelegate is handed one object, and the tests expect the selection
// calls and the change calls to reach it.
class ChangeRecorder : public CategorySelectionDelegate, public CategoryChangeDelegate
{
public:
    void categoryControllerSelectedCategory(CategoryController *, const QString &category) override
    {
        selected << category;
    }
    void categoriesHaveChangedForController(CategoryController *) override { ++changes; }
    QStringList selected;
    int changes = 0;
};

// Googletest builds a new fixture for each test, so each test gets its own folder, which is
// deleted with the fixture. Rows within one test share the path.
class CategoryControllerTest : public testing::Test
{
protected:
    QString path() const { return m_folder.filePath(QStringLiteral("Categories.xml")); }
    QTemporaryDir m_folder;
};

TEST_F(CategoryControllerTest, EditsRewriteTheFileAsTheListShowsIt)
{
    using Edit = std::function<bool(CategoryController &)>;
    // Each row gives the file before, one edit, the edit's answer, the file after and the number
    // of change calls. For the free name, "untitled" is taken and "Untitled1" blocks "untitled1"
    // because case is ignored, so "untitled2" is next. Adding, merging and removing report one
    // change each, while a successful rename reports none.
    const struct
    {
        const char *name;
        std::optional<QStringList> file; // nullopt: no file
        Edit edit;
        bool answer;
        // Also gives the list expected in memory: without a file the controller must show just
        // "All".
        std::optional<QStringList> fileAfter;
        int changes;
    } rows[] = {
        { "no file reads as All and stays unwritten", std::nullopt, [](CategoryController &) { return true; }, true,
            std::nullopt, 0 },
        { "add writes the default with untitled", std::nullopt, [](CategoryController &c) { return c.add(); }, true,
            QStringList { "All", "untitled" }, 1 },
        { "add takes the first free name, ignoring case", QStringList { "All", "untitled", "Untitled1" },
            [](CategoryController &c) { return c.add(); }, true,
            QStringList { "All", "untitled", "Untitled1", "untitled2" }, 1 },
        { "all duplicates All: refused, nothing written", std::nullopt,
            [](CategoryController &c) { return c.addCategory(QStringLiteral("all")); }, false, std::nullopt, 0 },
        { "Math to MATH is no change", QStringList { "All", "Math" },
            [](CategoryController &c) { return c.renameCategoryAtIndex(QStringLiteral("MATH"), 1); }, false,
            QStringList { "All", "Math" }, 0 },
        { "a typed name is trimmed", QStringList { "All", "Math" },
            [](CategoryController &c) {
                // The table setter is called as a statement and its effect shows in the file, so
                // the lambda supplies the answer true itself. Both the leading space and tab and
                // the trailing space must go.
                c.tableViewSetObjectValueForRow(QStringLiteral(" \tScience "), 1);
                return true;
            },
            true, QStringList { "All", "Science" }, 0 },
        { "a blank name is no change", QStringList { "All", "Math" },
            [](CategoryController &c) { return c.renameCategoryAtIndex(QStringLiteral("   "), 1); }, false,
            QStringList { "All", "Math" }, 0 },
        { "a rename onto another name is refused", QStringList { "All", "Math" },
            [](CategoryController &c) { return c.renameCategoryAtIndex(QStringLiteral("all"), 1); }, false,
            QStringList { "All", "Math" }, 0 },
        { "a merge of known names writes nothing", std::nullopt,
            [](CategoryController &c) {
                // Both spellings match the default "All", so there is nothing to add. The merge
                // answers false and does not create the missing file.
                const auto input = TGXMLElement::elementWithXMLString(
                    QStringLiteral("<Categories><Category>ALL</Category><Category>all</Category></Categories>"));
                return c.mergeCategories(input.get());
            },
            false, std::nullopt, 0 },
        { "a merge appends new names in their order, found at any depth", QStringList { "All", "Math" },
            [](CategoryController &c) {
                // "math" inside the group matches the known "Math" and is skipped. "Art" and
                // "Music" are new and are appended in document order, although they sit at
                // different depths.
                const auto input = TGXMLElement::elementWithXMLString(QStringLiteral(
                    "<Categories><Category>Art</Category><Group><Category>math</Category><Category>Music</Category>"
                    "</Group></Categories>"));
                return c.mergeCategories(input.get());
            },
            true, QStringList { "All", "Math", "Art", "Music" }, 1 },
        { "remove takes the selected name", QStringList { "All", "Math" },
            [](CategoryController &c) {
                // remove takes no argument and works on the selection, so the row has to be
                // selected first. Index 1 is "Math".
                c.selectCategoryAtIndex(1);
                return c.remove();
            },
            true, QStringList { "All" }, 1 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row left behind. Without this, a row that expects no file would
        // start with an old one.
        QFile::remove(path());
        if (row.file)
            TGTestFiles::writeFile(path(), categoriesXML(*row.file));
        // Created after the file is in place, because the list it shows comes from that file.
        CategoryController controller(path());
        ChangeRecorder recorder;
        // Set before the edit runs, so the recorder sees the calls the edit causes.
        controller.setDelegate(&recorder);
        // The edit runs inside this check, so the file, the list and the change count can be
        // compared only after it.
        EXPECT_EQ(row.edit(controller), row.answer);
        EXPECT_EQ(namesInFile(path()), row.fileAfter);
        // Compares the list in memory with the file, so an edit that changed just one of them
        // would fail here.
        EXPECT_EQ(controller.categories(), row.fileAfter.value_or(QStringList { "All" }));
        EXPECT_EQ(recorder.changes, row.changes);
    }
}

TEST_F(CategoryControllerTest, RenameChangesTheElementOfTheShownNameNotTheChildAtTheRow)
{
    // The foreign child stands where a row-for-child rename would have hit "All".
    TGTestFiles::writeFile(
        path(), "<Categories><Note>keep</Note><Category>All</Category><Category>Math</Category></Categories>");
    CategoryController controller(path());
    ASSERT_EQ(controller.categories(), (QStringList { "All", "Math" }));
    // Index 1 means the second shown name, "Math". Among the children of the root, index 1 is
    // "All", because the note takes index 0.
    EXPECT_TRUE(controller.renameCategoryAtIndex(QStringLiteral("Science"), 1));
    // Reads the file again to show that the rewrite kept an element the category list does not
    // use.
    const auto document = TGXMLDocument::documentWithContentsOfFile(path());
    ASSERT_TRUE(document);
    EXPECT_EQ(
        document->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Note"), false),
        QStringLiteral("keep"));
    EXPECT_EQ(controller.categories(), (QStringList { "All", "Science" }));
}

TEST_F(CategoryControllerTest, AnEditWhoseSaveFailsAnswersFailure)
{
    // The folder is never created, so the file cannot be saved.
    CategoryController controller(m_folder.filePath(QStringLiteral("missing folder/Categories.xml")));
    EXPECT_FALSE(controller.addCategory(QStringLiteral("Math")));
    // The name that could not be saved must not stay in the list either, or the list and the file
    // would disagree.
    EXPECT_EQ(controller.categories(), QStringList { "All" });
}

TEST_F(CategoryControllerTest, ComboBoxShowsAtMostTenRowsAndReportsThePickedName)
{
    // 25 names are cut to 10 visible rows and 3 names give 3. The second pair matters because Qt's
    // own default is 10, so a controller that set nothing would pass the first.
    for (const auto &[count, visible] : { std::pair { 25, 10 }, std::pair { 3, 3 } }) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("Name %1").arg(i);
        TGTestFiles::writeFile(path(), categoriesXML(names));
        CategoryController controller(path());
        EXPECT_EQ(controller.categoriesComboBox()->maxVisibleItems(), visible) << count;
        // This is the largest 32-bit unsigned value, which is what -1 becomes in that type. With
        // nothing selected the name is a null string, not merely an empty one.
        EXPECT_EQ(controller.indexOfSelectedCategory(), 4294967295u);
        EXPECT_TRUE(controller.selectedCategory().isNull());

        ChangeRecorder recorder;
        controller.setDelegate(&recorder);
        // Index 2 exists in both runs: the names count from 0, so it is "Name 2", the last of the
        // three in the short list.
        controller.categoriesComboBox()->setCurrentIndex(2);
        controller.selectCategory();
        // Exactly one entry is expected, so changing the index and calling selectCategory must
        // together report a single pick.
        EXPECT_EQ(recorder.selected, QStringList { QStringLiteral("Name 2") });
    }
}

} // namespace
