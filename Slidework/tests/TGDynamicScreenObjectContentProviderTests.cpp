/*
 * Checks how category and standards texts for slides are put together: question elements name
 * files and list IDs, and files on disk turn those IDs into words. The fixture writes the files
 * before a test and removes them afterwards, together with the saved settings that supply the
 * current state. The tests go from a provider without questions, through the choice of question
 * and file, to a slide that pulls its texts from the provider as its delegate.
 */
#include "Slidework/slide/TGDynamicScreenObjectContentProvider.h"

#include "Benchmarks/CategoriesController.h"
#include "Benchmarks/StandardsController.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/RelaySettings.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Returns nothing because a fatal ASSERT needs a void function; a failure leaves this helper but
// not the test that called it. The file is closed on return, so its contents are on disk for the
// next reader.
void writeFile(const QString &directory, const QString &name, const QByteArray &contents)
{
    QDir().mkpath(directory);
    QFile file(QDir(directory).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

std::unique_ptr<TGXMLElement> question(const QString &children)
{
    // The children are inserted as raw markup and have to be well formed, or the parse gives no
    // element.
    auto element = TGXMLElement::elementWithXMLString(QStringLiteral("<Question>%1</Question>").arg(children));
    EXPECT_NE(element, nullptr);
    return element;
}

// For Math and the ID 1 this gives <CategoryFile
// Name="Math"><Category>1</Category></CategoryFile>; the IDs keep the order given, which the texts
// follow.
QString categories(const QString &key, const QStringList &ids)
{
    QString xml = QStringLiteral("<CategoryFile Name=\"%1\">").arg(key);
    for (const QString &id : ids)
        xml += QStringLiteral("<Category>%1</Category>").arg(id);
    return xml + QStringLiteral("</CategoryFile>");
}

QString standards(const QString &file, const QStringList &ids)
{
    QString xml = QStringLiteral("<StandardsFile Name=\"%1\">").arg(file);
    for (const QString &id : ids)
        xml += QStringLiteral("<Standard>%1</Standard>").arg(id);
    return xml + QStringLiteral("</StandardsFile>");
}

class TGDynamicScreenObjectContentProviderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString categoriesDirectory = CategoriesController::categoriesDirectory();
        // ID 2 has no text on purpose, to show that an empty category leaves no line.
        writeFile(categoriesDirectory, QStringLiteral("Math.tgc"),
            "<Categories Name=\"Math\"><Category ID=\"1\">Fractions</Category><Category ID=\"2\"></Category>"
            "<Category ID=\"3\">Decimals</Category></Categories>");
        // Uses ID 1 again with another text, so that a lookup in the wrong file shows up.
        writeFile(categoriesDirectory, QStringLiteral("Art.tgc"),
            "<Categories Name=\"Art\"><Category ID=\"1\">Colour</Category></Categories>");
        const QString standardsDirectory = StandardsController::standardsDirectory();
        writeFile(standardsDirectory, QStringLiteral("TX Math"),
            "<Standards><Standard ID=\"A\">Place value</Standard><Standard ID=\"B\">Rounding</Standard></Standards>");
        // The small letters check that the state at the start of the name is matched without
        // regard to case.
        writeFile(standardsDirectory, QStringLiteral("tx Science"),
            "<Standards><Standard ID=\"S\">Matter</Standard></Standards>");
        // Shares ID A with TX Math, so mixing up the two states would give the wrong text.
        writeFile(standardsDirectory, QStringLiteral("CA Math"),
            "<Standards><Standard ID=\"A\">California A</Standard></Standards>");
        writeFile(standardsDirectory, QStringLiteral("TX Broken"), "<Standards><Standard");
    }
    void TearDown() override
    {
        QDir(CategoriesController::categoriesDirectory()).removeRecursively();
        QDir(StandardsController::standardsDirectory()).removeRecursively();
        // A saved state would otherwise decide the current location in later tests.
        QFile::remove(RelaySettings::defaultFilePath());
    }
};

} // namespace

TEST_F(TGDynamicScreenObjectContentProviderTest, NothingToGoOnGivesEmptyTexts)
{
    TGDynamicScreenObjectContentProvider provider;
    EXPECT_EQ(provider.categoryTextForCurrentSlideSetOrActivity(), QString());
    EXPECT_EQ(provider.standardsTextForLocation(QStringLiteral("Texas")), QString());
    // The result is dereferenced at once: an empty or unknown location has to give an empty
    // collection, not null.
    EXPECT_TRUE(provider.standardsForLocation(QString())->isEmpty());
    EXPECT_TRUE(provider.standardsForLocation(QStringLiteral("Atlantis"))->isEmpty());
}

TEST_F(TGDynamicScreenObjectContentProviderTest, CategoriesOfTheCurrentQuestionOrTheFirstThatHasSome)
{
    const auto plain = question(QString());
    const auto first = question(QStringLiteral("<Categories>%1%2</Categories>")
                                    .arg(categories(QStringLiteral("Math"), { "3", "2", "1", "9" }),
                                        categories(QStringLiteral("Art"), { "1" })));
    const auto second = question(QStringLiteral("<Categories>%1</Categories>").arg(categories("Math", { "1" })));
    // The provider gets plain pointers while the test keeps ownership; being declared last, it is
    // destroyed before the elements.
    const auto provider = TGDynamicScreenObjectContentProvider::dynamicScreenObjectContentProviderWithQuestionElements(
        { plain.get(), first.get(), second.get() });

    // The current question wins although an earlier one has categories too.
    provider->setCurrentQuestionElement(second.get());
    EXPECT_EQ(provider->categoryTextForCurrentSlideSetOrActivity(), QStringLiteral("Fractions"));
    // A question without categories shows those of the first question that has some; each key's
    // categories come from its own file, and empty or unknown ones leave no line.
    provider->setCurrentQuestionElement(plain.get());
    // IDs 3, 2, 1 and 9 are taken in the question's order: 3 gives Decimals, 2 is empty, 1 gives
    // Fractions and 9 is unknown. Art then adds Colour.
    EXPECT_EQ(provider->categoryTextForCurrentSlideSetOrActivity(), QStringLiteral("Decimals\nFractions\nColour"));
    provider->setCurrentQuestionElement(nullptr);
    EXPECT_EQ(provider->categoryTextForCurrentSlideSetOrActivity(), QStringLiteral("Decimals\nFractions\nColour"));
}

TEST_F(TGDynamicScreenObjectContentProviderTest, StandardsOfAStateFromTheFirstMatchingFileOfEachQuestion)
{
    // For Texas the CA file is passed over and tx Science is taken; TX Math comes later in the
    // same question and is left out.
    const auto first = question(
        QStringLiteral("<Standards>%1%2%3</Standards>")
            .arg(standards("CA Math", { "A" }), standards("tx Science", { "S" }), standards("TX Math", { "A" })));
    const auto second = question(QStringLiteral("<Standards>%1</Standards>").arg(standards("TX Math", { "B", "A" })));
    const auto broken = question(QStringLiteral("<Standards>%1</Standards>").arg(standards("TX Broken", { "A" })));
    TGDynamicScreenObjectContentProvider provider({ first.get(), second.get(), broken.get() });

    const auto texas = provider.standardsForLocation(QStringLiteral("texas"));
    // One entry for each of the three questions. The broken file counts here, because it is chosen
    // by name, and drops out when the texts are made.
    ASSERT_EQ(texas->standards().size(), 3);
    EXPECT_EQ(texas->standards().at(0).first, QStringLiteral("tx Science")); // any case, first of its question
    EXPECT_EQ(texas->standards().at(1).second, (QStringList { QStringLiteral("B"), QStringLiteral("A") }));
    // Each file serves its own IDs; an unreadable one adds nothing.
    EXPECT_EQ(
        provider.standardsTextForLocation(QStringLiteral("Texas")), QStringLiteral("Matter\nRounding\nPlace value"));
    // ID A is looked up in the CA file, so it gives a different text than the same ID under Texas.
    EXPECT_EQ(provider.standardsTextForLocation(QStringLiteral("California")), QStringLiteral("California A"));
    EXPECT_EQ(provider.standardsTextForLocation(QString()), QString());

    RelaySettings settings;
    settings.setState(QStringLiteral("California"));
    ASSERT_TRUE(settings.saveToDefaultFile());
    // The provider was made before the settings were saved, so the state has to be read when it is
    // asked for.
    EXPECT_EQ(provider.standardsForCurrentLocation()->count(), 1);
}

TEST_F(TGDynamicScreenObjectContentProviderTest, FillsTheDynamicTextsOfASlide)
{
    RelaySettings settings;
    settings.setState(QStringLiteral("Texas"));
    ASSERT_TRUE(settings.saveToDefaultFile());
    const auto element = question(QStringLiteral("<Categories>%1</Categories><Standards>%2</Standards>")
                                      .arg(categories("Math", { "1" }), standards("TX Math", { "A" })));
    TGDynamicScreenObjectContentProvider provider({ element.get() });
    provider.setCurrentQuestionElement(element.get());

    TGSlide slide;
    for (const TGText::TextType type :
        { TGText::CategoryPlaceholder, TGText::StandardsPlaceholder, TGText::StateTitle }) {
        QTextDocument text(QStringLiteral("Old Title"));
        auto object = std::make_unique<TGText>(nullptr, &text);
        object->setTextTypeForString(TGText::stringForTextType(type));
        // addObject is given a pointer of the base type, so the text is moved into one first.
        std::unique_ptr<TGScreenObject> added = std::move(object);
        ASSERT_TRUE(slide.addObject(added));
    }
    // The delegate has to be set before the update, which asks it for the texts.
    slide.setDelegateForSlideContents(&provider);
    slide.updateDynamicContent();
    const QList<TGText *> texts = slide.objectsThatAreKindOfClassOnlyIfSelected<TGText>(false);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(0)->string(), QStringLiteral("Fractions"));
    EXPECT_EQ(texts.at(1)->string(), QStringLiteral("Place value"));
    // The title keeps its old words and gets the state in front, while the two placeholders are
    // replaced entirely.
    EXPECT_EQ(texts.at(2)->string(), QStringLiteral("Texas Old Title"));
}
