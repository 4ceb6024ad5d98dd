/*
 * Tests a slide as the owner of its objects, as reader and writer of its XML element, and as the
 * place from which calls fan out to its contents. The fixture registers the test kinds first,
 * because reading builds each object through the factory registered for its Type word. XML tests
 * feed an element to implementSlideElement and compare the resulting slide. Ownership passes
 * through unique_ptr: adding empties the caller's pointer, a refusal leaves it alone, and deleting
 * hands the object back. A derived fixture also stores a settings file, which supplies the default
 * location for dynamic texts.
 */
#include "Slidework/slide/TGSlide.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGText.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/RelaySettings.h"
#include "Toolbelt/TGXMLElement.h"

#include "TGTestScreenObjects.h"
#include "TGTextTestSupport.h"

#include <QFile>
#include <QSet>
#include <QTextDocument>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TGTestXML::parsed;

// The two-argument arg() puts the name at %1 and the attributes at %2, although %2 stands first in
// the text. It does both in one pass, so a percent sign in a name is not taken for a marker.
// Without attributes only a blank is left inside the tag, which is still well-formed.
QString objectXML(const QString &name, const QString &attributes = QString())
{
    return QStringLiteral("<ScreenObject Type=\"TestKind\" %2><Rotation>0</Rotation><Name>%1</Name></ScreenObject>")
        .arg(name, attributes);
}

QString slideXML(const QString &objects, const QString &head = QString())
{
    return QStringLiteral("<Slide Type=\"Question\">%1<ScreenObjects>%2</ScreenObjects></Slide>").arg(head, objects);
}

// A set drops repeated values, so its size equals the number of objects only when no two share an
// ID.
QSet<quint64> idsOf(const TGSlide &slide)
{
    QSet<quint64> ids;
    for (const TGScreenObject *object : slide.contents())
        ids.insert(object->screenObjectID());
    return ids;
}

class TGSlideTest : public testing::Test
{
protected:
    // Runs before each test, since an element of Type TestKind yields no object until that word
    // has a factory.
    void SetUp() override { registerTestKinds(); }
};

TEST_F(TGSlideTest, NewSlideDefaults)
{
    TGSlide slide;
    EXPECT_TRUE(slide.activityID().isNull());
    EXPECT_TRUE(slide.thumbnailID().isNull());
    EXPECT_TRUE(slide.styleID().isNull());
    // Qt tells a null string from an empty one. A new slide's narration is empty but not null,
    // unlike the three identifiers above.
    EXPECT_FALSE(slide.narration().isNull());
    EXPECT_TRUE(slide.narration().isEmpty());
    EXPECT_EQ(slide.slideType(), TGSlide::InformationSlideType);
    EXPECT_EQ(slide.count(), 0);
    EXPECT_NE(slide.slideDataSource(), nullptr);
    EXPECT_TRUE(slide.canDrawTemplates());
    EXPECT_TRUE(slide.controlsCanBeDrawn());
}

TEST_F(TGSlideTest, SlideTypeWords)
{
    // Both the whole word and its first letter are accepted for questions and answers, in either
    // case. A shared first letter is not enough: "Quiz" gives 0, the same as an empty word.
    const struct
    {
        const char *word;
        qint32 type;
    } reads[] = {
        { "Question", 1 },
        { "question", 1 },
        { "Q", 1 },
        { "q", 1 },
        { "Answer", 2 },
        { "ANSWER", 2 },
        { "A", 2 },
        { "a", 2 },
        { "Information", 0 },
        { "Info", 0 },
        { "", 0 },
        { "Quiz", 0 },
    };
    for (const auto &read : reads)
        EXPECT_EQ(TGSlide::slideTypeForString(QString::fromUtf8(read.word)), read.type) << read.word;
    EXPECT_EQ(TGSlide::slideTypeForString(QString()), 0);

    EXPECT_EQ(TGSlide::stringForSlideType(TGSlide::InformationSlideType), QStringLiteral("Information"));
    EXPECT_EQ(TGSlide::stringForSlideType(TGSlide::QuestionSlideType), QStringLiteral("Question"));
    EXPECT_EQ(TGSlide::stringForSlideType(TGSlide::AnswerSlideType), QStringLiteral("Answer"));
    EXPECT_EQ(TGSlide::stringForSlideType(TGSlide::SlideType(7)), QStringLiteral("Information"));
    EXPECT_EQ(TGSlide::stringForSlideType(TGSlide::SlideType(-1)), QStringLiteral("Information"));

    TGSlide slide;
    slide.setSlideTypeFromString(QStringLiteral("a"));
    EXPECT_EQ(slide.slideType(), 2);
    EXPECT_EQ(slide.stringForCurrentSlideType(), QStringLiteral("Answer"));
}

TEST_F(TGSlideTest, DispatcherChoosesTheKindByItsTypeWord)
{
    // Type and Subtype are matched without regard to case. A pair with its own factory wins, so
    // TestText with Answers gives an object titled "answers"; TestText with Body1 has none and
    // falls back to the factory of the type alone, which keeps the Name. An unknown, empty or
    // missing Type yields null, as does a factory that fails.
    const struct
    {
        const char *element;
        const char *title; // null: no object
    } cases[] = {
        { "<ScreenObject Type=\"TestKind\"><Name>x</Name></ScreenObject>", "x" },
        { "<ScreenObject Type=\"testkind\"><Name>x</Name></ScreenObject>", "x" },
        { "<ScreenObject Type=\"TESTKIND\" Subtype=\"Whatever\"><Name>x</Name></ScreenObject>", "x" },
        { "<ScreenObject Type=\"TestText\" Subtype=\"Answers\"><Name>x</Name></ScreenObject>", "answers" },
        { "<ScreenObject Type=\"testtext\" Subtype=\"ANSWERS\"><Name>x</Name></ScreenObject>", "answers" },
        { "<ScreenObject Type=\"TestText\" Subtype=\"Body1\"><Name>x</Name></ScreenObject>", "x" },
        { "<ScreenObject Type=\"TestText\"><Name>x</Name></ScreenObject>", "x" },
        { "<ScreenObject Type=\"Flash\"><Name>x</Name></ScreenObject>", nullptr },
        { "<ScreenObject Type=\"\"><Name>x</Name></ScreenObject>", nullptr },
        { "<ScreenObject><Name>x</Name></ScreenObject>", nullptr },
        { "<ScreenObject Type=\"TestKind\" Fail=\"True\"><Name>x</Name></ScreenObject>", nullptr },
    };
    for (const auto &testCase : cases) {
        auto element = parsed(QString::fromUtf8(testCase.element));
        std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
        if (!testCase.title) {
            EXPECT_EQ(object, nullptr) << testCase.element;
            continue;
        }
        ASSERT_NE(object, nullptr) << testCase.element;
        EXPECT_NE(dynamic_cast<TGTestKind *>(object.get()), nullptr);
        EXPECT_EQ(object->title(), QString::fromUtf8(testCase.title)) << testCase.element;
    }
}

// The kinds of the system that the library holds so far.
TEST_F(TGSlideTest, DispatcherKnowsTheLibrarysKinds)
{
    const struct
    {
        const char *type;
        const char *subtype;
        bool text;
    } cases[] = {
        { "Text", "Body1", true },
        { "text", "Heading", true },
        { "TEXT", nullptr, true },
        { "Flash", nullptr, false },
    };
    for (const auto &testCase : cases) {
        TGXMLElement element(QStringLiteral("ScreenObject"));
        element.setAttributeWithStringValue(QStringLiteral("Type"), QString::fromUtf8(testCase.type));
        if (testCase.subtype)
            element.setAttributeWithStringValue(QStringLiteral("Subtype"), QString::fromUtf8(testCase.subtype));
        std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(element);
        EXPECT_EQ(dynamic_cast<TGText *>(object.get()) != nullptr, testCase.text) << testCase.type;
        if (!testCase.text) {
            EXPECT_EQ(object, nullptr);
        }
    }
}

TEST_F(TGSlideTest, AKindRegistersItsWordsOnce)
{
    EXPECT_TRUE(TGSlide::isScreenObjectTypeRegistered(QStringLiteral("testKIND")));
    EXPECT_TRUE(TGSlide::isScreenObjectTypeRegistered(QStringLiteral("TestText"), QStringLiteral("answers")));
    // This asks for an exact entry. Body1 has none of its own, although an element with that
    // subtype can still be built through the fallback to TestText alone.
    EXPECT_FALSE(TGSlide::isScreenObjectTypeRegistered(QStringLiteral("TestText"), QStringLiteral("Body1")));
    EXPECT_FALSE(TGSlide::isScreenObjectTypeRegistered(QStringLiteral("Flash")));

    TGLogCapture log;
    EXPECT_FALSE(TGSlide::registerScreenObjectKind<TGTestKind>(QStringLiteral("TESTKIND")));
    EXPECT_TRUE(log.contains(QStringLiteral("registered already")));
    // An empty type word and an empty factory are refused too, and a refusal leaves no entry
    // behind, as the last check shows for NoFactory.
    EXPECT_FALSE(TGSlide::registerScreenObjectType(QString(), QString(), TGTestKind::instanceForXMLElement));
    EXPECT_FALSE(TGSlide::registerScreenObjectType(QStringLiteral("NoFactory"), QString(), {}));
    EXPECT_FALSE(TGSlide::isScreenObjectTypeRegistered(QStringLiteral("NoFactory")));
}

TEST_F(TGSlideTest, AddAndInsertRefuseDuplicateIDsAndClampTheIndex)
{
    TGSlide slide;
    TGTestKind *a = addTestObject(slide, QStringLiteral("A"));
    addTestObject(slide, QStringLiteral("B"));

    std::unique_ptr<TGScreenObject> top = makeTestObject(QStringLiteral("C"));
    top->setScreenObjectID(slide.uniqueScreenObjectID());
    // From A and B, index -1 appends and gives A B C, 99 is clamped to the end and gives A B C D,
    // 0 puts E at the bottom, and 5 equals the count at that moment and so appends F.
    EXPECT_TRUE(slide.insertObjectAtIndex(top, -1));
    // Success moves the object into the slide and leaves the caller's pointer null.
    EXPECT_EQ(top, nullptr);
    std::unique_ptr<TGScreenObject> pastEnd = makeTestObject(QStringLiteral("D"));
    pastEnd->setScreenObjectID(slide.uniqueScreenObjectID());
    EXPECT_TRUE(slide.insertObjectAtIndex(pastEnd, 99));
    std::unique_ptr<TGScreenObject> bottom = makeTestObject(QStringLiteral("E"));
    bottom->setScreenObjectID(slide.uniqueScreenObjectID());
    EXPECT_TRUE(slide.insertObjectAtIndex(bottom, 0));
    std::unique_ptr<TGScreenObject> atEnd = makeTestObject(QStringLiteral("F"));
    atEnd->setScreenObjectID(slide.uniqueScreenObjectID());
    EXPECT_TRUE(slide.insertObjectAtIndex(atEnd, 5));
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "E", "A", "B", "C", "D", "F" }));

    std::unique_ptr<TGScreenObject> duplicate = makeTestObject(QStringLiteral("G"));
    TGScreenObject *kept = duplicate.get();
    duplicate->setScreenObjectID(a->screenObjectID());
    EXPECT_FALSE(slide.insertObjectAtIndex(duplicate, 1));
    EXPECT_FALSE(slide.addObject(duplicate));
    EXPECT_EQ(duplicate.get(), kept); // still the caller's
    EXPECT_EQ(slide.count(), 6);

    std::unique_ptr<TGScreenObject> none;
    EXPECT_FALSE(slide.addObject(none));
    // With six objects the valid indexes are 0 to 5; one step outside on either side gives null
    // instead of a read past the list.
    EXPECT_EQ(slide.objectAtIndex(6), nullptr);
    EXPECT_EQ(slide.objectAtIndex(-1), nullptr);
    EXPECT_EQ(slide.indexOfObject(kept), -1);
    EXPECT_EQ(slide.indexOfObject(a), 1);
}

TEST_F(TGSlideTest, IdentifiersAndLookups)
{
    TGSlide slide;
    TGTestKind *a = addTestObject(slide, QStringLiteral("A"));
    TGTestKind *b = addTestObject(slide, QStringLiteral("B"));
    auto line = std::make_unique<TGTestLine>(QPointF(0, 0), QPointF(5, 5));
    // addObject takes a reference to a unique_ptr of the base class, so the line has to be moved
    // into one before it can be offered.
    std::unique_ptr<TGScreenObject> lineObject = std::move(line);
    TGScreenObject *c = lineObject.get();
    while (!slide.addObject(lineObject))
        lineObject->setScreenObjectID(slide.uniqueScreenObjectID());

    EXPECT_EQ(slide.objectForID(b->screenObjectID()), b);
    EXPECT_EQ(slide.objectForID(quint64(1) << 40), nullptr);
    // The low 32 bits of this ID are 5. A lookup that cut IDs to 32 bits would find the object
    // under 5, which is why that search must give null.
    a->setScreenObjectID((quint64(1) << 40) | 5); // all 64 bits count
    EXPECT_EQ(slide.objectForID(5), nullptr);
    EXPECT_EQ(slide.objectForID((quint64(1) << 40) | 5), a);

    // The result follows the order of the IDs asked for, not the stacking order, and leaves out
    // the unknown 12345 without a gap.
    EXPECT_EQ(
        slide.objectsForIDs({ c->screenObjectID(), 12345, a->screenObjectID() }), QList<TGScreenObject *>({ c, a }));
    EXPECT_EQ(TGSlide::objectIDsForObjects({ b, a }), QList<quint64>({ b->screenObjectID(), a->screenObjectID() }));

    EXPECT_EQ(slide.objectsThatAreKindOfClassOnlyIfSelected<TGTestLine>(false).size(), 1);
    // A test line also counts as a TGTestKind, so the base class finds three objects where the
    // line class finds one.
    EXPECT_EQ(slide.objectsThatAreKindOfClassOnlyIfSelected<TGTestKind>(false).size(), 3);
    EXPECT_TRUE(slide.objectsThatAreKindOfClassOnlyIfSelected<TGTestLine>(true).isEmpty());
    c->select();
    EXPECT_EQ(slide.objectsThatAreKindOfClassOnlyIfSelected<TGTestLine>(true).size(), 1);
    EXPECT_EQ(titlesOf(slide.objectsExcludingObjectsThatAreKindOfClassOnlyIfSelected<TGTestLine>(false)),
        QStringList({ "A", "B" }));
    EXPECT_TRUE(slide.objectsExcludingObjectsThatAreKindOfClassOnlyIfSelected<TGTestLine>(true).isEmpty());
    EXPECT_TRUE(slide.containsObjectsOfClassType<TGTestLine>());

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(slide.objectForID(slide.uniqueScreenObjectID()), nullptr);
    // Gives b the ID of c, so the slide holds a clash for the next call to resolve.
    b->setScreenObjectID(c->screenObjectID());
    slide.setUniqueIDsForAllObjects();
    EXPECT_EQ(idsOf(slide).size(), 3);
}

TEST_F(TGSlideTest, ReplaceOnlyAnObjectOnTheSlide)
{
    TGSlide slide;
    // The object counts into these variables through pointers, so the totals can still be read
    // after the object itself is destroyed.
    int cleanedUp = 0, destroyed = 0;
    TGTestKind *a = addTestObject(slide, QStringLiteral("A"), QRectF(10, 20, 30, 40));
    a->cleanUpTally = &cleanedUp;
    a->destroyedTally = &destroyed;
    addTestObject(slide, QStringLiteral("B"));

    TGTestKind stranger(QStringLiteral("X"));
    std::unique_ptr<TGScreenObject> replacement = makeTestObject(QStringLiteral("N"), QRectF(0, 0, 5, 5));
    EXPECT_FALSE(slide.replaceObjectWithObject(&stranger, replacement));
    EXPECT_NE(replacement, nullptr);
    EXPECT_FALSE(slide.replaceObjectWithObjectNewObjectUsesPreviousObjectsFrame(nullptr, replacement, true));
    // The replacement was made 5 by 5. The refused call with no previous object still leaves it
    // with an empty frame.
    EXPECT_EQ(replacement->frame(), QRectF(0, 0, 0, 0));

    replacement->setScreenObjectID(a->screenObjectID()); // the new object's ID is not tested
    // N takes A's index and, because of the last argument, A's frame. A is cleaned up and
    // destroyed by the swap.
    EXPECT_TRUE(slide.replaceObjectWithObjectNewObjectUsesPreviousObjectsFrame(a, replacement, true));
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "N", "B" }));
    EXPECT_EQ(slide.objectAtIndex(0)->frame(), QRectF(10, 20, 30, 40));
    EXPECT_EQ(cleanedUp, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TGSlideTest, DeletingCleansUpAndHandsTheObjectBack)
{
    TGSlide slide;
    QWidget view;
    TGTestKind *a = addTestObject(slide, QStringLiteral("A"));
    TGTestKind *b = addTestObject(slide, QStringLiteral("B"));
    TGTestKind *c = addTestObject(slide, QStringLiteral("C"));
    TGTestKind *d = addTestObject(slide, QStringLiteral("D"));
    slide.updateSuperViewForSlideContents(&view);
    b->select();

    // removed now owns the object, which is why b can still be read here and passed to
    // deleteObject a second time.
    std::unique_ptr<TGScreenObject> removed = slide.deleteObject(b);
    ASSERT_EQ(removed.get(), b);
    EXPECT_EQ(b->cleanUpCount, 1);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(slide.deleteObject(b), nullptr); // not on the slide any more
    EXPECT_EQ(b->cleanUpCount, 1);
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "A", "C", "D" }));

    int destroyed = 0;
    a->destroyedTally = &destroyed;
    c->destroyedTally = &destroyed;
    d->destroyedTally = &destroyed;
    d->select();
    // The flag limits the deletion to selected objects. Of the three listed only d is, so A and C
    // stay.
    slide.deleteObjectsOnlyIfSelected({ a, c, d }, true);
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "A", "C" }));
    // A listed object that is gone already is passed over.
    slide.deleteObjectsOnlyIfSelected({ a, d, a }, false);
    // The list names a twice, so its second entry also meets an object that has left. A listed
    // pointer must therefore be found on the slide before it is followed.
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "C" }));
    slide.deleteAllObjects();
    EXPECT_EQ(slide.count(), 0);
    EXPECT_EQ(destroyed, 3);
}

TEST_F(TGSlideTest, MediaUsesAreReleasedOnceWhenAnObjectLeaves)
{
    const QString activity = QStringLiteral("MEDIA-ACTIVITY-1");
    const QString picture = QStringLiteral("0cc175b9c0f1b6a831c399e269772661.png");
    const QString movie = QStringLiteral("92eb5ffee6ae2fec3ad71c777531578f.mov");
    auto counted
        = [&] { return TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(activity, false); };
    // Sets up one use of each file by hand. The names given to the objects further down then tell
    // the slide which uses to release.
    ASSERT_TRUE(TGMediaManager::addMediaReferencesWithFileNamesForActivityID({ picture, movie }, activity));

    TGSlide slide;
    slide.setActivityID(activity);
    TGTestKind *image = addTestObject(slide, QStringLiteral("image"));
    image->countedMediaFileNames = { picture };
    TGTestKind *equation = addTestObject(slide, QStringLiteral("equation")); // counts no media
    TGTestKind *clip = addTestObject(slide, QStringLiteral("movie"));
    clip->countedMediaFileNames = { movie };

    slide.deleteObject(equation);
    EXPECT_EQ(counted(), QStringList({ picture, movie }));
    std::unique_ptr<TGScreenObject> removed = slide.deleteObject(image);
    EXPECT_EQ(counted(), QStringList({ movie }));
    EXPECT_EQ(slide.deleteObject(image), nullptr); // a second delete must not release again
    EXPECT_EQ(counted(), QStringList({ movie }));

    // An object that comes back takes its use again, and leaves with it once more.
    slide.retainMediaFilesOfObject(removed.get());
    EXPECT_EQ(counted(), QStringList({ picture, movie }));
    // The use was taken back before the object itself returns, so deleteAllObjects finds one use
    // of each file to release, for the image and the clip.
    ASSERT_TRUE(slide.addObject(removed));
    slide.deleteAllObjects();
    EXPECT_TRUE(counted().isEmpty());

    // A slide that belongs to no activity counts nothing.
    ASSERT_TRUE(TGMediaManager::addMediaReferencesWithFileNamesForActivityID({ picture }, activity));
    // Without an activity ID there is nothing to release against, so deleting the object leaves
    // the use added just above.
    TGSlide loose;
    TGTestKind *looseImage = addTestObject(loose, QStringLiteral("image"));
    looseImage->countedMediaFileNames = { picture };
    loose.deleteAllObjects();
    EXPECT_EQ(counted(), QStringList({ picture }));
}

TEST_F(TGSlideTest, ReadingGivesEveryObjectAFreshID)
{
    TGSlide slide;
    TGTestKind *existing = addTestObject(slide, QStringLiteral("old"));
    existing->setScreenObjectID(7);
    // Both elements ask for ID 7, which the object on the slide holds. That object keeps it and
    // the newcomers get others, so three different IDs result.
    auto element = parsed(slideXML(objectXML(QStringLiteral("one"), QStringLiteral("ID=\"7\""))
        + objectXML(QStringLiteral("two"), QStringLiteral("ID=\"7\""))));
    ASSERT_TRUE(slide.implementSlideElement(element.get()));
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "old", "one", "two" }));
    EXPECT_EQ(idsOf(slide).size(), 3);
    EXPECT_EQ(slide.objectAtIndex(0)->screenObjectID(), 7u);
}

TEST_F(TGSlideTest, ReadingTheSlideElement)
{
    TGSlide slide;
    auto first = parsed(slideXML(QString(),
        QStringLiteral("<Style>Ocean</Style><ThumbnailID>T-1</ThumbnailID>"
                       "<Narration>Read aloud</Narration>")));
    ASSERT_TRUE(slide.implementSlideElement(first.get()));
    EXPECT_EQ(slide.slideType(), TGSlide::QuestionSlideType);
    EXPECT_EQ(slide.styleID(), QStringLiteral("Ocean"));
    EXPECT_EQ(slide.thumbnailID(), QStringLiteral("T-1"));
    EXPECT_EQ(slide.narration(), QStringLiteral("Read aloud"));

    // Reading again replaces the style identifier, here with none.
    auto second = parsed(QStringLiteral("<Slide Type=\"q\"><ThumbnailID>T-2</ThumbnailID></Slide>"));
    ASSERT_TRUE(slide.implementSlideElement(second.get()));
    EXPECT_TRUE(slide.styleID().isNull());
    // Reading an element without Narration sets it to null, which differs from the empty narration
    // of a new slide.
    EXPECT_TRUE(slide.narration().isNull());
    EXPECT_EQ(slide.slideType(), TGSlide::QuestionSlideType);

    // A missing, empty or blank thumbnail ID is replaced by a new one, so no two slides share "".
    QSet<QString> generated;
    for (const char *head : { "", "<ThumbnailID/>", "<ThumbnailID>  </ThumbnailID>" }) {
        TGSlide read;
        // The parsed element is a temporary that goes at the end of this statement, so the slide
        // must have taken what it needs from it by then.
        ASSERT_TRUE(read.implementSlideElement(parsed(slideXML(QString(), QString::fromUtf8(head))).get()));
        // fromString gives a null UUID for text that is not one, so this checks the form of the
        // new ID as well as its presence.
        EXPECT_FALSE(QUuid::fromString(read.thumbnailID()).isNull()) << head;
        generated.insert(read.thumbnailID());
    }
    EXPECT_EQ(generated.size(), 3);

    // The first direct children count; deeper ones don't.
    TGSlide nested;
    // Style sits inside Wrap and is not a direct child, so it is ignored. Of the two thumbnail IDs
    // the first counts, and a missing Type gives an information slide.
    ASSERT_TRUE(nested.implementSlideElement(
        parsed(QStringLiteral("<Slide><Wrap><Style>Deep</Style></Wrap><ThumbnailID>A</ThumbnailID>"
                              "<ThumbnailID>B</ThumbnailID></Slide>"))
            .get()));
    EXPECT_TRUE(nested.styleID().isNull());
    EXPECT_EQ(nested.thumbnailID(), QStringLiteral("A"));
    EXPECT_EQ(nested.slideType(), TGSlide::InformationSlideType);
}

TEST_F(TGSlideTest, MalformedSlideElementsFailAndLeaveTheSlideAsItWas)
{
    TGSlide slide;
    ASSERT_TRUE(slide.implementSlideElement(parsed(
        slideXML(objectXML(QStringLiteral("kept")), QStringLiteral("<Style>S</Style><ThumbnailID>T</ThumbnailID>")))
                                                .get()));
    // The written XML serves as a snapshot, so one comparison after the failures covers the type,
    // style, thumbnail and objects together.
    const QString before = slide.slideElement()->XMLString();

    TGLogCapture log;
    QString error;
    EXPECT_FALSE(slide.implementSlideElement(nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // The element's name is wrong, but it carries an Answer type and one object. The comparison
    // with the snapshot shows that neither got in.
    EXPECT_FALSE(slide.implementSlideElement(
        parsed(QStringLiteral("<Question Type=\"Answer\"><ScreenObjects>%1</ScreenObjects></Question>")
                   .arg(objectXML(QStringLiteral("new"))))
            .get(),
        &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Question"))) << error.toStdString();
    EXPECT_GE(log.messages().size(), 2);
    EXPECT_EQ(slide.slideElement()->XMLString(), before);

    // Objects that make no object are skipped and logged; the rest load.
    log.clear();
    TGSlide partial;
    // Three elements make no object: an unregistered Type, no Type and a factory that fails. Each
    // is logged once, and the stray text between them is ignored without an entry, so the count is
    // 3.
    ASSERT_TRUE(partial.implementSlideElement(parsed(
        slideXML(QStringLiteral("<ScreenObject Type=\"Flash\"/>stray text<ScreenObject/>")
            + objectXML(QStringLiteral("good")) + QStringLiteral("<ScreenObject Type=\"TestKind\" Fail=\"True\"/>")))
                                                  .get()));
    EXPECT_EQ(titlesOf(partial.contents()), QStringList({ "good" }));
    EXPECT_EQ(log.count(QStringLiteral("Skipped a screen object")), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("\"Flash\"")));
}

// Objects configured as the slide's writer sees each kind: a shape (its StyleModified comes from
// the slide), a line (writes its own too), an image and a movie (the slide adds none).
TEST_F(TGSlideTest, WritingAppendsStyleModifiedPerKind)
{
    TGSlide slide;
    TGTestKind *shape = addTestObject(slide, QStringLiteral("shape"));
    TGTestKind *line = addTestObject(slide, QStringLiteral("line"));
    line->writesOwnStyleModified = true;
    TGTestKind *image = addTestObject(slide, QStringLiteral("image"));
    image->appendsStyleModified = false;
    TGTestKind *movie = addTestObject(slide, QStringLiteral("movie"));
    movie->appendsStyleModified = false;
    // Clears the flag on all four, so that shape, set on the next line, is the one object that
    // writes True.
    slide.resetStyleModifiedFlags();
    shape->setStyleCompatibleAttributesHaveBeenModified(true);

    std::unique_ptr<TGXMLElement> element = slide.slideElement();
    const QList<TGXMLElement *> objects
        = element->firstChildElementNamedRecursiveSearch(QStringLiteral("ScreenObjects"), false)->childElements();
    ASSERT_EQ(objects.size(), 4);
    auto styleModified = [](const TGXMLElement *object) {
        return object->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("StyleModified"), false);
    };
    EXPECT_EQ(styleModified(objects[0]), QStringList({ "True" }));
    EXPECT_EQ(objects[0]->childElements().last()->name(), QStringLiteral("StyleModified"));
    // One value comes from the line itself and one from the slide, which appends its own even
    // though the line has written one.
    EXPECT_EQ(styleModified(objects[1]), QStringList({ "False", "False" }));
    EXPECT_TRUE(styleModified(objects[2]).isEmpty());
    EXPECT_TRUE(styleModified(objects[3]).isEmpty());

    // Read back, the first StyleModified counts.
    TGSlide read;
    ASSERT_TRUE(read.implementSlideElement(element.get()));
    EXPECT_TRUE(read.objectAtIndex(0)->styleCompatibleAttributesHaveBeenModified());
    EXPECT_FALSE(read.objectAtIndex(1)->styleCompatibleAttributesHaveBeenModified());
}

TEST_F(TGSlideTest, WritingTheSlideElementAndReadingItBack)
{
    TGSlide slide;
    slide.setSlideType(TGSlide::AnswerSlideType);
    slide.setThumbnailID(QStringLiteral("THUMB"));
    slide.setNarration(QStringLiteral("Say <this> & that"));
    slide.slideDataSource()->setBackgroundColor(QColor(10, 20, 30));
    addTestObject(slide, QStringLiteral("bottom"));
    addTestObject(slide, QStringLiteral("top"));

    std::unique_ptr<TGXMLElement> element = slide.slideElement();
    EXPECT_EQ(element->name(), QStringLiteral("Slide"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Answer"));
    QStringList names;
    for (const TGXMLElement *child : element->childElements())
        names.append(child->name());
    // The order of the children is part of the check. Style is missing because this slide has no
    // style identifier.
    EXPECT_EQ(names, QStringList({ "ThumbnailID", "Narration", "Background", "ContentArea", "ScreenObjects" }));

    TGSlide read;
    ASSERT_TRUE(read.implementSlideElement(element.get()));
    EXPECT_EQ(read.slideType(), TGSlide::AnswerSlideType);
    EXPECT_EQ(read.thumbnailID(), QStringLiteral("THUMB"));
    EXPECT_EQ(read.narration(), QStringLiteral("Say <this> & that"));
    EXPECT_TRUE(read.styleID().isNull());
    EXPECT_EQ(read.slideDataSource()->backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(titlesOf(read.contents()), QStringList({ "bottom", "top" }));

    // A set style identifier and an unset narration are written too.
    TGSlide styled;
    ASSERT_TRUE(styled.implementSlideElement(parsed(QStringLiteral("<Slide><Style>Ocean</Style></Slide>")).get()));
    std::unique_ptr<TGXMLElement> styledElement = styled.slideElement();
    EXPECT_EQ(styledElement->childElements().first()->name(), QStringLiteral("Style"));
    EXPECT_EQ(styledElement->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Style"), false),
        QStringLiteral("Ocean"));
    EXPECT_EQ(styledElement->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Narration"), false),
        QString(""));
}

TEST_F(TGSlideTest, ReadingTakesTheContentChildWhenThereIsNoContentArea)
{
    TGSlide source;
    source.slideDataSource()->setContentScaleFactor(55);
    std::unique_ptr<TGXMLElement> content = source.slideDataSource()->contentElement();
    // Renaming the element leaves its children as they were, so the reader meets the same content
    // under the other name it accepts when ContentArea is missing.
    content->setName(QStringLiteral("Content"));
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Slide"));
    element->appendChild(std::move(content));

    TGSlide read;
    ASSERT_TRUE(read.implementSlideElement(element.get()));
    EXPECT_EQ(read.slideDataSource()->contentScaleFactor(), 55);
}

TEST_F(TGSlideTest, CopyCarriesTypeNarrationAndObjectsOnly)
{
    TGSlide slide;
    slide.setSlideType(TGSlide::QuestionSlideType);
    slide.setNarration(QStringLiteral("N"));
    slide.setActivityID(QStringLiteral("ACT"));
    slide.setThumbnailID(QStringLiteral("TH"));
    ASSERT_TRUE(
        slide.implementSlideElement(parsed(QStringLiteral("<Slide Type=\"Question\"><Style>S</Style></Slide>")).get()));
    // Set again because the read just above had no Narration and replaced the first value with
    // null. That read is also what gives the slide a style identifier, which the copy must not
    // take over.
    slide.setNarration(QStringLiteral("N"));
    slide.slideDataSource()->setBackgroundColor(QColor(1, 2, 3));
    TGTestKind *a = addTestObject(slide, QStringLiteral("A"));
    addTestObject(slide, QStringLiteral("B"));

    std::unique_ptr<TGSlide> copy = slide.copy();
    EXPECT_EQ(copy->slideType(), TGSlide::QuestionSlideType);
    EXPECT_EQ(copy->narration(), QStringLiteral("N"));
    EXPECT_EQ(titlesOf(copy->contents()), QStringList({ "A", "B" }));
    // The copy must own objects of its own; sharing one would have both slides destroy it.
    EXPECT_NE(copy->objectAtIndex(0), a);
    EXPECT_TRUE(copy->activityID().isNull());
    EXPECT_TRUE(copy->thumbnailID().isNull());
    EXPECT_TRUE(copy->styleID().isNull());
    EXPECT_EQ(copy->slideDataSource()->backgroundColor(), TGSlide().slideDataSource()->backgroundColor());

    // Setting a slide's contents from its own list copies each object once.
    slide.setContents(slide.contents());
    // The list pointed at the objects being replaced, so the copies had to be made before the old
    // ones went. The pointer a must not be used after this.
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "A", "B" }));
}

// Serves as a style without deriving from anything. applyStyle is a template and uses the two
// methods, identifier for the ID it stores and applyStyleToDataSource for the look. appliedTo is
// mutable because that method is const but has to record its argument.
class TestStyle
{
public:
    QString identifier() const { return QStringLiteral("Forest"); }
    void applyStyleToDataSource(TGSlideLayersDataSource *dataSource) const
    {
        dataSource->setBackgroundColor(QColor(0, 100, 0));
        appliedTo = dataSource;
    }
    mutable TGSlideLayersDataSource *appliedTo = nullptr;
};

TEST_F(TGSlideTest, ApplyingAStyle)
{
    TGSlide slide;
    slide.slideDataSource()->setBackgroundColor(QColor(1, 2, 3));
    TGTestKind *a = addTestObject(slide, QStringLiteral("A"));
    TGTestKind *b = addTestObject(slide, QStringLiteral("B"));
    // Gives the slide an old style to lose. The element has no Background and no ScreenObjects, so
    // the colour (1, 2, 3) and both objects are still there afterwards.
    ASSERT_TRUE(slide.implementSlideElement(parsed(QStringLiteral("<Slide><Style>Old</Style></Slide>")).get()));

    // The style type is spelled out because a bare nullptr gives the compiler nothing to deduce it
    // from. A null style clears the identifier and leaves the colour and the objects untouched.
    slide.applyStyle<TestStyle>(nullptr);
    EXPECT_TRUE(slide.styleID().isNull());
    EXPECT_EQ(slide.slideDataSource()->backgroundColor(), QColor(1, 2, 3));
    EXPECT_EQ(a->styleDataSource, nullptr);

    TestStyle style;
    // The slide's data source goes both to the style, which changes its colour, and to each
    // object, so they all work on the same one.
    slide.applyStyle(&style);
    EXPECT_EQ(slide.styleID(), QStringLiteral("Forest"));
    EXPECT_EQ(style.appliedTo, slide.slideDataSource());
    EXPECT_EQ(slide.slideDataSource()->backgroundColor(), QColor(0, 100, 0));
    EXPECT_EQ(a->styleDataSource, slide.slideDataSource());
    EXPECT_EQ(b->styleDataSource, slide.slideDataSource());
}

class Listener : public TGScreenObjectChangeDelegate
{
public:
    void screenObjectDidChange(TGScreenObject *, TGScreenObjectChange code) override { codes.append(code); }
    QList<int> codes;
};

TEST_F(TGSlideTest, FanOutReachesEveryObjectOrItsKind)
{
    TGSlide slide;
    TGTestKind *placeholder = addTestObject(slide, QStringLiteral("placeholder"));
    placeholder->graphicTemplate = true;
    TGTestKind *other = addTestObject(slide, QStringLiteral("other"));

    slide.setCanDrawTemplates(false);
    EXPECT_FALSE(slide.canDrawTemplates());
    EXPECT_TRUE(placeholder->hidden);
    EXPECT_FALSE(other->hidden);
    slide.setCanDrawTemplates(true);
    EXPECT_FALSE(placeholder->hidden);

    slide.cleanupTemplateObjects();
    EXPECT_EQ(placeholder->cleanUpCount, 1);
    EXPECT_EQ(other->cleanUpCount, 0);
    slide.cleanUpAllObjects();
    EXPECT_EQ(other->cleanUpCount, 1);
    slide.reconstructAllObjects();
    EXPECT_EQ(placeholder->reconstructCount + other->reconstructCount, 2);

    Listener listener;
    QWidget view;
    slide.setDelegateForSlideContents(&listener);
    slide.updateSuperViewForSlideContents(&view);
    other->sendDelegateForChange(TGScreenObjectPosterImageIsReadyChange);
    EXPECT_EQ(listener.codes, QList<int>({ 6 }));
    EXPECT_EQ(placeholder->delegate(), &listener);
    EXPECT_EQ(placeholder->superview(), &view);
    // listener and view are declared after the slide and so are destroyed before it. Clearing both
    // pointers keeps the objects from holding addresses that no longer exist.
    slide.setDelegateForSlideContents(nullptr);
    slide.updateSuperViewForSlideContents(nullptr);
    EXPECT_EQ(other->delegate(), nullptr);
    EXPECT_EQ(other->superview(), nullptr);

    slide.resetStyleModifiedFlags();
    EXPECT_FALSE(placeholder->styleCompatibleAttributesHaveBeenModified());
    EXPECT_FALSE(other->styleCompatibleAttributesHaveBeenModified());
}

// Puts the object on the slide under an ID of its own there.
template <class Kind> Kind *addToSlide(TGSlide &slide, std::unique_ptr<Kind> kind)
{
    // The object moves twice, first into a base class pointer that addObject can take by reference
    // and then into the slide, so its address is noted before either move. A refused object stays
    // in the pointer and is tried again under a new ID.
    Kind *added = kind.get();
    std::unique_ptr<TGScreenObject> object = std::move(kind);
    while (!slide.addObject(object))
        object->setScreenObjectID(slide.uniqueScreenObjectID());
    return added;
}

// A text of a type as a document stores it: the type alone, the content as it was saved.
TGText *addText(TGSlide &slide, TGText::TextType textType, const QString &string)
{
    QTextDocument shown(string);
    auto text = std::make_unique<TGText>(nullptr, &shown);
    text->setTextTypeForString(TGText::stringForTextType(textType));
    text->setFrame(QRectF(10, 10, 400, 80));
    return addToSlide(slide, std::move(text));
}

using TGTextTest::DynamicTextSource;

// Adds a settings file with the state Texas, which is the location dynamic texts ask for when the
// caller names none. The base SetUp has to run too, or the test kinds would not be registered.
class TGSlideTextTest : public TGSlideTest
{
protected:
    void SetUp() override
    {
        TGSlideTest::SetUp();
        RelaySettings settings;
        settings.setState(QStringLiteral("Texas"));
        ASSERT_TRUE(settings.saveToDefaultFile());
    }
    // The file lies at the default path, so it is removed to keep the state from reaching other
    // tests.
    void TearDown() override { QFile::remove(RelaySettings::defaultFilePath()); }
};

TEST_F(TGSlideTextTest, DynamicContentReachesOnlyTheDynamicTexts)
{
    TGSlide slide;
    addTestObject(slide, QStringLiteral("other"));
    TGText *plain = addText(slide, TGText::Body1, QStringLiteral("Plain words"));
    TGText *standards = addText(slide, TGText::StandardsPlaceholder, QStringLiteral("Old standards"));
    TGText *category = addText(slide, TGText::CategoryPlaceholder, QStringLiteral("Old categories"));
    DynamicTextSource source;
    source.categoryText = QStringLiteral("Fractions");
    source.standardsText = QStringLiteral("Place value");
    slide.setDelegateForSlideContents(&source);

    // Both dynamic texts ask the source once. The plain text and the test object are passed over,
    // and with no location given the standards text asks for Texas.
    slide.updateDynamicContent();
    EXPECT_EQ(standards->string(), QStringLiteral("Place value"));
    EXPECT_EQ(category->string(), QStringLiteral("Fractions"));
    EXPECT_EQ(plain->string(), QStringLiteral("Plain words"));
    EXPECT_EQ(source.standardsLocations, QStringList { QStringLiteral("Texas") });
    EXPECT_EQ(source.categoryQuestions, 1);

    // A location is handed on as it stands; none means the state of the suite's settings.
    source.standardsText = QStringLiteral("Geometry");
    slide.refreshContentForLocation(QStringLiteral("Ohio"));
    EXPECT_EQ(standards->string(), QStringLiteral("Geometry"));
    slide.refreshContent();
    // The list keeps growing over the test: Texas from the first update, Ohio as passed, then
    // Texas again from the call without a location.
    EXPECT_EQ(source.standardsLocations,
        (QStringList { QStringLiteral("Texas"), QStringLiteral("Ohio"), QStringLiteral("Texas") }));
    EXPECT_EQ(source.categoryQuestions, 3);
    EXPECT_EQ(plain->string(), QStringLiteral("Plain words"));

    // Without a source the texts keep what they show, and the slide goes on to the next.
    slide.setDelegateForSlideContents(nullptr);
    TGLogCapture log;
    slide.refreshContentForLocation(QStringLiteral("Maine"));
    EXPECT_EQ(standards->string(), QStringLiteral("Geometry"));
    EXPECT_EQ(category->string(), QStringLiteral("Fractions"));
    // One message for each of the two dynamic texts shows that the first failure did not end the
    // loop.
    EXPECT_EQ(log.count(QStringLiteral("delegate must conform to TGDynamicTextObjectProtocol")), 2);
}

TEST_F(TGSlideTextTest, PresentationViewsAndTheTextInEditMode)
{
    TGSlide slide;
    TGText *plain = addText(slide, TGText::Body1, QStringLiteral("Plain words"));
    TGText *standards = addText(slide, TGText::StandardsPlaceholder, QStringLiteral("x"));
    TGText *category = addText(slide, TGText::CategoryPlaceholder, QStringLiteral("x"));
    DynamicTextSource source;
    // The frames from addText are 80 units high. Twelve lines overflow one, a single short word
    // does not, and that difference decides which text gets a view.
    for (int i = 0; i < 12; ++i)
        source.standardsText += QStringLiteral("Standard number %1\n").arg(i);
    source.categoryText = QStringLiteral("Short");
    slide.setDelegateForSlideContents(&source);
    slide.updateDynamicContent();
    EXPECT_EQ(slide.textObjectInEditMode(), nullptr);

    // Only the scrollable text that overflows its frame gets the scrolling view.
    slide.showPresentationControls();
    EXPECT_TRUE(standards->isShowingPresentationControl());
    EXPECT_NE(standards->textView(), nullptr);
    EXPECT_FALSE(category->isShowingPresentationControl());
    EXPECT_EQ(category->textView(), nullptr);
    EXPECT_EQ(plain->textView(), nullptr);
    // A text with the scrolling view counts as being in edit mode too, until the controls are
    // hidden.
    EXPECT_EQ(slide.textObjectInEditMode(), standards);
    slide.hidePresentationControls();
    EXPECT_FALSE(standards->isShowingPresentationControl());
    EXPECT_EQ(standards->textView(), nullptr);
    EXPECT_EQ(slide.textObjectInEditMode(), nullptr);

    // With several editors open, the lowest text is the one in edit mode.
    category->enableTextEditing();
    EXPECT_EQ(slide.textObjectInEditMode(), category);
    // plain was added first and lies below category, so it is the answer although its editor
    // opened later.
    plain->enableTextEditing();
    EXPECT_EQ(slide.textObjectInEditMode(), plain);
    plain->deselectAndUpdateDelegate(false);
    EXPECT_EQ(slide.textObjectInEditMode(), category);
    category->deselectAndUpdateDelegate(false);
    EXPECT_EQ(slide.textObjectInEditMode(), nullptr);
}

TEST_F(TGSlideTest, MediaObjectsAreTheMediaKindsInOrder)
{
    TGSlide slide;
    EXPECT_TRUE(slide.mediaObjects().isEmpty());
    addTestObject(slide, QStringLiteral("other"));
    TGImage *image = addToSlide(slide, std::make_unique<TGImage>());
    addText(slide, TGText::Body1, QStringLiteral("Words"));
    TGLinkImage *linkIcon = addToSlide(slide, std::make_unique<TGLinkImage>());
    TGEquation *equation = addToSlide(slide, std::make_unique<TGEquation>(QByteArray(), QImage(), QPointF()));
    // The test object and the plain text are left out. The three others are listed from bottom to
    // top, which is the order in which they were added.
    EXPECT_EQ(slide.mediaObjects(), (QList<TGMedia *> { image, linkIcon, equation }));
}

TEST_F(TGSlideTest, BlankSlides)
{
    TGSlide slide;
    EXPECT_TRUE(slide.isBlank());
    EXPECT_TRUE(slide.isBlankWhileDisregardingBackground());
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    slide.slideDataSource()->setBackgroundImage(picture);
    // A background image alone makes a slide not blank, unless the background is disregarded.
    EXPECT_FALSE(slide.isBlank());
    EXPECT_TRUE(slide.isBlankWhileDisregardingBackground());

    TGSlide withObject;
    addTestObject(withObject, QStringLiteral("A"));
    EXPECT_FALSE(withObject.isBlank());
    EXPECT_FALSE(withObject.isBlankWhileDisregardingBackground());
    // No slide at all does not count as a blank slide.
    EXPECT_FALSE(TGSlide::isBlankSlideDisregardBackground(nullptr, true));
}

} // namespace
