// The editor's dynamic texts: which standards apply to a state, and whose categories a question
// without any shows.
#include "Benchmarks/TGQuestionCategoriesCollection.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"
#include "Draftboard/insert/EditorDynamicTexts.h"
#include "Toolbelt/TGXMLElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Parses a snippet and reports the parser's error if that fails. An ASSERT can't be used in a
// function that returns a value, so after a failure the caller still gets the null pointer.
std::unique_ptr<TGXMLElement> element(const QString &xml)
{
    QString error;
    std::unique_ptr<TGXMLElement> parsed = TGXMLElement::elementWithXMLString(xml, &error);
    EXPECT_TRUE(parsed) << error.toStdString();
    return parsed;
}

// Makes a file entry with a single standard. The texts go in unescaped, so they must not contain
// characters that XML reserves.
QString standardsFile(const QString &name, const QString &id)
{
    return QStringLiteral("<StandardsFile Name=\"%1\"><Standard>%2</Standard></StandardsFile>").arg(name, id);
}

// Reduces a collection to the names of its files, in the order the collection gives them; the
// standards' IDs play no part in the comparison.
QStringList fileNames(const TGQuestionStandardsCollection &collection)
{
    QStringList names;
    for (const auto &[name, ids] : collection.standards())
        names.append(name);
    return names;
}

} // namespace

TEST(InsertDynamicTextTest, TheStandardsThatApplyAreChosenByNameThenByStateAndCommonCore)
{
    using Texts = EditorDynamicTexts;
    const QString tx = QStringLiteral("TX Mathematics");
    const QString txCommonCore = QStringLiteral("TX Common Core Mathematics");
    const QString national = QStringLiteral("Common Core Mathematics");
    const QString other = QStringLiteral("Reading");
    // The Texas file and the national one belong to the first question, the Texas common core and
    // "Reading" to the second. A right choice therefore has to look through both questions.
    std::vector<std::unique_ptr<TGXMLElement>> questions;
    questions.push_back(
        element(QStringLiteral("<Standards>%1%2</Standards>")
                    .arg(standardsFile(tx, QStringLiteral("TX.1")), standardsFile(national, QStringLiteral("CC.1")))));
    questions.push_back(element(
        QStringLiteral("<Standards>%1%2</Standards>")
            .arg(standardsFile(txCommonCore, QStringLiteral("TXCC.1")), standardsFile(other, QStringLiteral("R.1")))));
    std::vector<std::unique_ptr<TGXMLElement>> nationalOnly;
    nationalOnly.push_back(
        element(QStringLiteral("<Standards>%1</Standards>").arg(standardsFile(national, QStringLiteral("CC.1")))));
    // The pointers are borrowed from the vector, which must outlive the list.
    const auto list = [](const std::vector<std::unique_ptr<TGXMLElement>> &elements) {
        QList<const TGXMLElement *> pointers;
        for (const auto &e : elements)
            pointers.append(e.get());
        return pointers;
    };

    struct Case
    {
        const char *name;
        // A reference, because a vector of unique pointers can't be copied into the row.
        const std::vector<std::unique_ptr<TGXMLElement>> &questions;
        QString location;
        QString named;
        Texts::CommonCore commonCore;
        QStringList chosen;
    };
    // The rows follow the order of precedence. A given name wins even with a state and common core
    // preferred: "Reading" is chosen over both Texas files. "Texas" finds files that begin with
    // "TX", and without the preference "TX Common Core Mathematics" is passed over although it
    // begins that way too. For Ohio the national file is present but isn't used as a substitute
    // when common core isn't preferred.
    const Case cases[] = {
        { "the named file", questions, QStringLiteral("Texas"), other, Texts::CommonCore::Preferred, { other } },
        { "the state without common core", questions, QStringLiteral("Texas"), {}, Texts::CommonCore::NotPreferred,
            { tx } },
        { "the state's common core first", questions, QStringLiteral("Texas"), {}, Texts::CommonCore::Preferred,
            { txCommonCore } },
        { "the national common core next", nationalOnly, QStringLiteral("Texas"), {}, Texts::CommonCore::Preferred,
            { national } },
        { "the empty state when nothing matches", questions, QStringLiteral("Ohio"), {},
            Texts::CommonCore::NotPreferred, {} },
        { "no state, no name", questions, QString(), {}, Texts::CommonCore::NotPreferred, {} },
    };
    for (const Case &testCase : cases) {
        const auto chosen = Texts::standardsOfQuestionsForLocationStandardsFileName(
            list(testCase.questions), testCase.location, testCase.named, testCase.commonCore);
        // The result is dereferenced even where nothing applies, so an empty choice has to be an
        // empty collection and not a null pointer.
        EXPECT_EQ(fileNames(*chosen), testCase.chosen) << testCase.name;
    }
}

TEST(InsertDynamicTextTest, AQuestionWithoutCategoriesShowsThoseOfTheFirstQuestionThatHasSome)
{
    // An element that is present but holds no file counts as having no categories.
    const auto none = element(QStringLiteral("<Categories/>"));
    const auto math = element(QStringLiteral(
        "<Categories><CategoryFile Name=\"Mathematics\"><Category>12</Category></CategoryFile></Categories>"));
    const auto reading = element(QStringLiteral(
        "<Categories><CategoryFile Name=\"Reading\"><Category>3</Category></CategoryFile></Categories>"));
    const auto keys = [](const TGQuestionCategoriesCollection &collection) {
        QStringList names;
        for (const auto &[key, categories] : collection.categories())
            names.append(key);
        return names;
    };
    // The question itself leads the list and is skipped for being empty. Mathematics and Reading
    // both qualify then, and the earlier one is taken alone; the two aren't merged.
    EXPECT_EQ(keys(*EditorDynamicTexts::categoriesForQuestionAmongQuestions(
                  none.get(), { none.get(), math.get(), reading.get() })),
        QStringList { QStringLiteral("Mathematics") });
    // The question isn't in the list it is compared with, so its own categories must be read from
    // the first argument.
    EXPECT_EQ(keys(*EditorDynamicTexts::categoriesForQuestionAmongQuestions(reading.get(), { math.get() })),
        QStringList { QStringLiteral("Reading") })
        << "its own come first";
    // No question and no categories anywhere still give a collection, only an empty one.
    EXPECT_TRUE(EditorDynamicTexts::categoriesForQuestionAmongQuestions(nullptr, { none.get() })->isEmpty());
}
