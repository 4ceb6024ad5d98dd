/*
 * Checks that an activity survives the way from its AXL document into fields and back, and that
 * the thumbnail tree keeps its links right. Documents are parsed from text, turned into an
 * activity, changed, then written either as a new document or over the root of the one that was
 * read. The results are compared as attributes, child elements or whole bytes, and often parsed a
 * second time, so that reading and writing have to agree. Input that gives no activity must yield
 * null and not a half-filled object.
 */
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

// Reads a document, changes two fields and writes a new one by way of a copy, so an attribute or
// element lost at any of these stages shows up in the checks on the written root.
TEST(TGActivity, ReadsItsAttributesAndCarriesTheRestWithoutQuestions)
{
    // The minor version is 4 while a new activity gets 5, so finding 4 in the written document
    // proves that the version read is carried over and not replaced. The escaped ampersand in the
    // name must come out decoded.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Activity ID="A1B2" Name="Plants &amp; Seeds" TestNumber="3012" StyleID="STYLE-9" Author="Ms. Ortiz"
          OSPlatformCreatedOn="MacOS X" majorAXLDocumentVersion="1" minorAXLDocumentVersion="4">
    <Description>Unit 2</Description>
    <Questions><Question ID="1"/></Questions>
    <RiddlewoodSettings Level="2"/>
</Activity>)";
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(xml);
    ASSERT_TRUE(document);
    const std::unique_ptr<TGActivity> activity = TGActivity::instanceForAXLActivityDocument(document.get());
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityID(), QStringLiteral("A1B2"));
    EXPECT_EQ(activity->title(), QStringLiteral("Plants & Seeds"));
    EXPECT_EQ(activity->testNumber(), 3012u);
    EXPECT_EQ(activity->testNumberString(), QStringLiteral("3012"));
    EXPECT_EQ(activity->styleID(), QStringLiteral("STYLE-9"));
    EXPECT_EQ(activity->OSPlatformCreatedOn(), QStringLiteral("MacOS X"));
    EXPECT_EQ(activity->majorAXLDocumentVersion(), 1);
    EXPECT_EQ(activity->minorAXLDocumentVersion(), 4);

    activity->setTitle(QStringLiteral("Plants"));
    // A null style must remove the attribute altogether; writing it as an empty string would fail
    // the hasAttribute check below.
    activity->setStyleID(QString());
    // Writing from copy() instead of the activity itself also proves that the copy holds the
    // changed fields and the content that has no field here.
    const std::unique_ptr<TGXMLDocument> written = activity->copy()->activityDocument();
    const TGXMLElement *root = written->rootElement();
    EXPECT_EQ(root->name(), QStringLiteral("Activity"));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("Name")), QStringLiteral("Plants"));
    EXPECT_FALSE(root->hasAttribute(QStringLiteral("StyleID")));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("Author")), QStringLiteral("Ms. Ortiz"));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("minorAXLDocumentVersion")), QStringLiteral("4"));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("OSPlatformCreatedOn")), QStringLiteral("MacOS X"));
    // Whoever saves appends the questions, so the activity's document never carries them.
    EXPECT_FALSE(root->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false));
    // Three children went in and Questions is dropped, so two remain in their old order. This has
    // to be an ASSERT because the next lines index into the list.
    ASSERT_EQ(root->childElements().size(), 2);
    EXPECT_EQ(root->childElements()[0]->name(), QStringLiteral("Description"));
    EXPECT_EQ(root->childElements()[1]->stringValueOfAttributeForName(QStringLiteral("Level")), QStringLiteral("2"));
}

// Two activities are made so that their IDs can be compared; the first is then written and read
// again to show that its starting values are all a document needs.
TEST(TGActivity, NewActivityHasAnIDATestNumberAndTheCurrentVersion)
{
    const std::unique_ptr<TGActivity> first = TGActivity::activity();
    const std::unique_ptr<TGActivity> second = TGActivity::activity();
    // QUuid::fromString returns a null UUID for text it can't parse, so this requires the ID to be
    // a well-formed UUID.
    EXPECT_FALSE(QUuid::fromString(first->activityID()).isNull());
    EXPECT_NE(first->activityID(), second->activityID());
    EXPECT_NE(first->testNumber(), 0u);
    EXPECT_TRUE(first->title().isEmpty());
    EXPECT_TRUE(first->styleID().isNull());

    const std::unique_ptr<TGXMLDocument> document = first->activityDocument();
    const std::unique_ptr<TGActivity> reread = TGActivity::instanceForAXLActivityDocument(document.get());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->activityID(), first->activityID());
    EXPECT_EQ(reread->testNumber(), first->testNumber());
    EXPECT_EQ(reread->OSPlatformCreatedOn(), TGActivity::currentOSPlatform());
    // compare() returns 0 for equal strings, so anything but 0 means that a new activity doesn't
    // carry this platform name in any mix of cases.
    EXPECT_NE(reread->OSPlatformCreatedOn().compare(QLatin1String("MacOS X"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(reread->majorAXLDocumentVersion(), 1);
    EXPECT_EQ(reread->minorAXLDocumentVersion(), 5);
}

TEST(TGActivity, UnreadableDocumentsGiveNoActivity)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One case for each reason to refuse: XML that ends too early, no ID, an empty ID, and an ID
    // with path separators. The ID names the activity's folder in the library, so the last one
    // would point outside it.
    const struct
    {
        const char *name;
        const char *content;
    } cases[] = {
        { "truncated.axl", "<Activity ID=\"A\" Name=\"x\"><Questions>" },
        { "noid.axl", "<Activity Name=\"x\"/>" },
        { "emptyid.axl", "<Activity ID=\"\"/>" },
        { "pathid.axl", "<Activity ID=\"../../elsewhere\"/>" },
    };
    TGLogCapture log;
    for (const auto &c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        TGTestFiles::writeFile(path, c.content);
        EXPECT_FALSE(TGActivity::instanceForActivityDocumentAtPath(path)) << c.name;
    }
    EXPECT_FALSE(TGActivity::instanceForActivityDocumentAtPath(folder.filePath(QStringLiteral("missing.axl"))));
    EXPECT_FALSE(TGActivity::instanceForAXLActivityDocument(nullptr));
    // Six calls fail above: four files, one missing path and one null document. The lower bound of
    // four leaves open which of them log and whether one logs more than once.
    EXPECT_GE(log.messages().size(), 4);
}

// Builds a root with one question and two answers below it, then checks order, parent links,
// lookup, selection, removal and the bordered image on these same nodes.
TEST(TGActivityThumbnail, TreeNodesInsertClampedRefuseWhereNoChildrenAndSelect)
{
    TGActivityThumbnail root;
    TGActivityThumbnail *question = root.addChild(std::make_unique<TGActivityThumbnail>(QStringLiteral("Q"), 1));
    ASSERT_TRUE(question);
    auto answer = std::make_unique<TGActivityThumbnail>(QStringLiteral("A2"), 2);
    // This has to be set before the node is moved into the tree, since the local pointer is null
    // afterwards. It makes the later addChild on the same node return null.
    answer->setCanHaveChildren(false);
    // Index 99 on an empty list is clamped to 0. The next insertion at -3 is clamped to 0 as well
    // and pushes this node to index 1.
    TGActivityThumbnail *second = question->insertChildAtIndex(std::move(answer), 99);
    TGActivityThumbnail *first
        = question->insertChildAtIndex(std::make_unique<TGActivityThumbnail>(QStringLiteral("A1"), 2), -3);
    EXPECT_EQ(question->indexOfChild(first), 0);
    EXPECT_EQ(question->indexOfChild(second), 1);
    EXPECT_EQ(second->parentNode(), question);
    EXPECT_FALSE(second->addChild(std::make_unique<TGActivityThumbnail>(QStringLiteral("X"))));
    // The search starts at the root and has to go down two levels, through the question, to reach
    // the answer.
    EXPECT_EQ(root.descendantWithIdentifier(QStringLiteral("A2")), second);
    EXPECT_EQ(root.descendantWithIdentifier(QStringLiteral("none")), nullptr);

    QString selected;
    second->setClientAction([&selected](TGActivityThumbnail *node) { selected = node->identifier(); });
    second->select();
    EXPECT_EQ(selected, QStringLiteral("A2"));
    first->select(); // no action: nothing happens

    // Ownership passes back to the caller, so the node lives on in the returned pointer with its
    // parent link cleared, and only A2 is left under the question.
    std::unique_ptr<TGActivityThumbnail> taken = question->takeChild(first);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->parentNode(), nullptr);
    EXPECT_EQ(question->childCount(), 1);

    EXPECT_TRUE(question->borderedThumbnailImage().isNull());
    QImage image(160, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    question->setThumbnailImage(image);
    const QImage bordered = question->borderedThumbnailImage();
    // The 160 by 120 image grows by two pixels each way to 162 by 122. The corner therefore
    // belongs to the border and isn't white, while (80, 60) still shows the image.
    EXPECT_EQ(bordered.size(), QSize(162, 122));
    EXPECT_NE(bordered.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(bordered.pixelColor(80, 60), QColor(Qt::white));
}

// Covers both ways of saving: over the document that was read, where untouched content has to stay
// as it stands, and into a new document built from the fields alone.
TEST(TGActivity, DescriptiveFieldsRoundTripAndReplaceTheirElementsWhereTheyStand)
{
    const QByteArray xml
        = R"(<Activity ID="A1" Name="Seeds" TestNumber="5" OSPlatformCreatedOn="Linux" majorAXLDocumentVersion="1"
          minorAXLDocumentVersion="5" Designation="9" Author="Ms. Ortiz" CreationDate="03/07/2011"
          ModifiedDate="2024-09-02T10:15:00+02:00" Custom="kept">
    <Description>Old <b>news</b></Description>
    <Keywords><Keyword>Plants</Keyword><Keyword>Botany</Keyword></Keywords>
    <Questions><Question ID="1"/></Questions>
    <RiddlewoodSettings Level="2"/>
</Activity>)";
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(xml);
    ASSERT_TRUE(document);
    std::unique_ptr<TGActivity> activity = TGActivity::instanceForAXLActivityDocument(document.get());
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->author(), QStringLiteral("Ms. Ortiz"));
    EXPECT_EQ(activity->designation(), 9); // a code this version has no name for is kept
    // The date's format isn't one the reader accepts, so the field is invalid. The original text
    // must still outlive a save, which the CreationDate check further down confirms.
    EXPECT_FALSE(activity->creationDate().isValid());
    EXPECT_EQ(activity->description(), QStringLiteral("Old news"));
    // 10:15 at an offset of +02:00 is 08:15 UTC.
    EXPECT_EQ(activity->modifiedDate(), QDateTime(QDate(2024, 9, 2), QTime(8, 15), Qt::UTC));
    EXPECT_EQ(activity->keywords(), (QStringList { "Plants", "Botany" }));
    ASSERT_TRUE(activity->riddlewoodSettingsElement());
    EXPECT_EQ(activity->riddlewoodSettingsElement()->stringValueOfAttributeForName(QStringLiteral("Level")),
        QStringLiteral("2"));

    // Unchanged fields leave the document as it was, to the byte.
    const std::unique_ptr<TGXMLDocument> untouched = document->copy();
    // Writing every field back blindly would fail here: the description would lose its inner b
    // element, and the unreadable creation date would be lost.
    activity->applyAttributesToRootElement(*untouched->rootElement());
    EXPECT_EQ(untouched->XMLData(), document->XMLData());

    const QDateTime modified(QDate(2025, 1, 31), QTime(14, 5, 9), Qt::UTC);
    // An empty string that isn't null must act like no author: the attribute goes away and the
    // field reads back as null.
    activity->setAuthor(QString(""));
    activity->setModifiedBy(QStringLiteral("Mr. Lee"));
    activity->setModifiedDate(modified);
    activity->setDescription(QStringLiteral("Seeds & soil"));
    activity->setKeywords({ "Soil" });
    activity->setRiddlewoodSettingsElement(nullptr);

    // Saving over the document read: the questions and unknown content stay, the fields move in place.
    activity->applyAttributesToRootElement(*document->rootElement());
    const TGXMLElement *root = document->rootElement();
    QStringList names;
    for (const TGXMLElement *child : root->childElements())
        names << child->name();
    // The settings element was set to null and is gone; the two replaced elements keep their
    // places ahead of Questions instead of moving to the end.
    EXPECT_EQ(names, (QStringList { "Description", "Keywords", "Questions" }));
    EXPECT_FALSE(root->hasAttribute(QStringLiteral("Author")));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("CreationDate")), QStringLiteral("03/07/2011"));
    EXPECT_EQ(root->stringValueOfAttributeForName(QStringLiteral("Custom")), QStringLiteral("kept"));

    // The loop runs once for the document saved over and once for the newly built one. It binds by
    // reference because a unique_ptr can't be copied out of an initializer list.
    for (const std::unique_ptr<TGXMLDocument> &written : { document->copy(), activity->activityDocument() }) {
        const std::unique_ptr<TGXMLDocument> reread = TGXMLDocument::documentWithData(written->XMLData());
        const std::unique_ptr<TGActivity> again = TGActivity::instanceForAXLActivityDocument(reread.get());
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->author().isNull());
        EXPECT_EQ(again->modifiedBy(), QStringLiteral("Mr. Lee"));
        EXPECT_EQ(again->modifiedDate(), modified);
        EXPECT_EQ(again->designation(), 9);
        EXPECT_EQ(again->description(), QStringLiteral("Seeds & soil"));
        EXPECT_EQ(again->keywords(), QStringList { "Soil" });
        EXPECT_FALSE(again->riddlewoodSettingsElement());
        EXPECT_EQ(again->copy()->keywords(), QStringList { "Soil" });
    }
}
