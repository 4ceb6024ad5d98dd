/*
 * Checks the XML element tree and the document class that reads and writes it. Element tests parse
 * a small text or build a tree, change it, and compare its compact written form. Document tests
 * send bytes through the writer and the parser and back, in memory and through files, and feed the
 * parser input that it must refuse with a position. Ownership matters throughout: a parent owns
 * its children, raw pointers only refer to them, and detaching hands over a unique pointer. The
 * file tests share helpers that list a folder and build a large document.
 */
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TGTestXML::parsed;

// Makes a search result comparable as text by joining each element's name and its N attribute.
// Without an N the attribute string is null and adds nothing, so a Title shows as just "Title".
QStringList namesAndNumbers(const QList<TGXMLElement *> &elements)
{
    QStringList result;
    for (const TGXMLElement *element : elements)
        result << element->name() + element->stringValueOfAttributeForName(QStringLiteral("N"));
    return result;
}

// Question 1 is nested, question 3 is a direct child after it: direct and recursive searches differ.
const char *const kActivity = R"(<Activity ID="7">
    <Title>Quiz</Title>
    <Questions>
        <Question N="1">
            <Title>Inner</Title>
            <Slides><Slide N="a"/><Slide N="b"/></Slides>
        </Question>
        <Question N="2"/>
    </Questions>
    <Empty/>
    <Question N="3"><Slide N="c"/></Question>
</Activity>)";

} // namespace

TEST(TGXMLElement, searchesAreDirectOrDocumentOrderAndNeverIncludeTheElementItself)
{
    const auto root = parsed(QString::fromUtf8(kActivity));
    ASSERT_TRUE(root);
    // One expectation serves two searches: the list is what the search for all matches returns, in
    // document order, and its first entry is what the search for one match must find. An empty
    // list stands for a null pointer there.
    struct Case
    {
        const char *name;
        bool recursive;
        QStringList all;
    };
    // Questions 1 and 2 sit inside Questions, so the direct search finds only question 3. Slides
    // lie deeper still, so a direct search for them finds none.
    const Case cases[] = {
        { "Question", false, { "Question3" } },
        { "Question", true, { "Question1", "Question2", "Question3" } },
        { "Slide", false, {} },
        { "Slide", true, { "Slidea", "Slideb", "Slidec" } },
        { "Title", true, { "Title", "Title" } },
        { "Missing", true, {} },
        { "Activity", true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.recursive ? " recursive" : " direct"));
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(namesAndNumbers(root->childElementsNamedRecursiveSearch(name, c.recursive)), c.all);
        TGXMLElement *first = root->firstChildElementNamedRecursiveSearch(name, c.recursive);
        if (c.all.isEmpty())
            EXPECT_EQ(first, nullptr);
        else
            EXPECT_EQ(namesAndNumbers({ first }), QStringList { c.all.first() });
    }

    EXPECT_EQ(root->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Title"), true),
        QStringList({ "Quiz", "Inner" }));
    EXPECT_EQ(root->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Title"), false), QStringList { "Quiz" });
    EXPECT_TRUE(root->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Missing"), true).isEmpty());
}

TEST(TGXMLElement, missingChildrenAreNullButEmptyChildrenAreEmpty)
{
    const auto root = parsed(QString::fromUtf8(kActivity));
    ASSERT_TRUE(root);

    // An element that exists without text gives an empty string that is not null, while a missing
    // one gives a null string. Callers depend on this difference to tell the two apart.
    const QString empty = root->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Empty"), false);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(root->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Missing"), true).isNull());
    // Slides do exist, but not as direct children, so the direct search counts them as missing.
    EXPECT_TRUE(root->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Slide"), false).isNull());

    const auto emptyAttributes
        = root->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Empty"), false);
    // The optional makes the same distinction for attributes: an empty dictionary means that the
    // element was found without attributes, and no value means that it was not found.
    ASSERT_TRUE(emptyAttributes.has_value());
    EXPECT_TRUE(emptyAttributes->isEmpty());
    EXPECT_FALSE(root->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Missing"), true).has_value());
    const auto question = root->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(*question, (TGXMLElement::AttributeDictionary { { "N", "1" } }));

    EXPECT_TRUE(root->stringValueOfAttributeForName(QStringLiteral("Missing")).isNull());
    const auto blank = parsed(QStringLiteral("<A X=\"\"/>"));
    EXPECT_FALSE(blank->stringValueOfAttributeForName(QStringLiteral("X")).isNull());
    EXPECT_TRUE(blank->hasAttribute(QStringLiteral("X")));
    // Setting a null string still creates the attribute, and it reads back as empty, not null.
    // Removing an attribute takes removeAttributeForName().
    blank->setAttributeWithStringValue(QStringLiteral("Y"), QString());
    EXPECT_FALSE(blank->stringValueOfAttributeForName(QStringLiteral("Y")).isNull());
}

TEST(TGXMLElement, attributesKeepTheirOrderAndAreReplacedInPlace)
{
    TGXMLElement element(QStringLiteral("E"));
    element.setAttributeWithStringValue(QStringLiteral("Z"), QStringLiteral("1"));
    element.setAttributeWithStringValue(QStringLiteral("A"), QStringLiteral("2"));
    element.setAttributeWithStringValue(QStringLiteral("M"), QStringLiteral("3"));
    // Setting Z again changes its value but keeps its first place, so the written order is Z, A, M
    // and not A, M, Z.
    element.setAttributeWithStringValue(QStringLiteral("Z"), QStringLiteral("4"));
    EXPECT_EQ(element.XMLString(), QStringLiteral("<E Z=\"4\" A=\"2\" M=\"3\"/>"));
    element.removeAttributeForName(QStringLiteral("A"));
    EXPECT_EQ(element.attributesDictionary(), (TGXMLElement::AttributeDictionary { { "Z", "4" }, { "M", "3" } }));

    // The dictionary replaces the whole set, so Z and M, left over from above, are gone
    // afterwards.
    element.setAttributesAsDictionary({ { "Width", "10" }, { "Height", "20" } });
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("Z")));
    EXPECT_EQ(
        element.attributesDictionary(), (TGXMLElement::AttributeDictionary { { "Width", "10" }, { "Height", "20" } }));

    // Document order survives parsing.
    const auto read = parsed(QStringLiteral("<E c=\"1\" a=\"2\" b=\"3\"/>"));
    QStringList names;
    for (const auto &attribute : read->attributes())
        names << attribute.first;
    EXPECT_EQ(names, QStringList({ "c", "a", "b" }));
}

TEST(TGXMLElement, createdChildrenAreAppendedLast)
{
    TGXMLElement root(QStringLiteral("Root"));
    root.createAndAddChildNamed(QStringLiteral("First"));
    // Null and empty text both leave the new child without a text node, which is why both are
    // written as compact empty elements below.
    EXPECT_EQ(root.createAndAddChildNamedWithStringValue(QStringLiteral("Null"), QString())->childCount(), 0);
    EXPECT_EQ(root.createAndAddChildNamedWithStringValue(QStringLiteral("Blank"), QStringLiteral(""))->childCount(), 0);
    root.createAndAddChildNamedWithStringValue(QStringLiteral("Text"), QStringLiteral("hello"));
    // The returned pointer only refers to the child, which belongs to root. It can be used as long
    // as root keeps that child.
    TGXMLElement *size = root.createAndAddChildNamedWithAttributes(QStringLiteral("Size"), { { "Width", "3" } });
    EXPECT_EQ(size->parent(), &root);
    EXPECT_EQ(root.childElements().last(), size);
    EXPECT_EQ(root.XMLString(false),
        QStringLiteral("<Root><First/><Null/><Blank/><Text>hello</Text><Size Width=\"3\"/></Root>"));
}

TEST(TGXMLElement, rawXMLBecomesTheChildsContentOrAddsNothing)
{
    struct Case
    {
        const char *raw;
        const char *written; // nullptr: not XML content
    };
    // Accepted input is parsed like the inside of an element: layout blanks go and CDATA turns
    // into escaped text. Refused are unclosed or mismatched tags, a bare ampersand, an unquoted
    // attribute value, and things that may stand only at the start of a document. The w end tag
    // followed by a w start tag must fail too, although the two tags balance in number.
    const Case cases[] = {
        { "<A X=\"1\"/>text<B>b</B>", "<Raw><A X=\"1\"/>text<B>b</B></Raw>" },
        { "", "<Raw/>" },
        { "plain &amp; text", "<Raw>plain &amp; text</Raw>" },
        { "\n  <A/>\n  <B/>\n", "<Raw><A/><B/></Raw>" },
        { "<![CDATA[<not markup>]]>", "<Raw>&lt;not markup&gt;</Raw>" },
        { "<A>", nullptr },
        { "<A></B>", nullptr },
        { "a & b", nullptr },
        { "</w><w>", nullptr },
        { "</w>", nullptr },
        { "<?xml version=\"1.0\"?><A/>", nullptr },
        { "<!DOCTYPE A><A/>", nullptr },
        { "<A x=1/>", nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        TGXMLElement parent(QStringLiteral("Parent"));
        // This earlier child shows that a refusal adds nothing (the count stays 1) and that an
        // accepted child goes behind the existing ones.
        parent.createAndAddChildNamed(QStringLiteral("Before"));
        QString error;
        TGXMLElement *child
            = parent.createAndAddChildNamedWithRawXMLError(QStringLiteral("Raw"), QString::fromUtf8(c.raw), &error);
        if (c.written) {
            ASSERT_NE(child, nullptr) << error.toStdString();
            EXPECT_EQ(child->parent(), &parent);
            EXPECT_EQ(parent.childElements().last(), child);
            EXPECT_EQ(child->XMLString(false), QString::fromUtf8(c.written));
        } else {
            EXPECT_EQ(child, nullptr);
            EXPECT_EQ(parent.childCount(), 1);
            EXPECT_TRUE(error.contains(QStringLiteral("line 1"))) << error.toStdString();
        }
    }
    // The error pointer is optional: a failure with nullptr still returns a null child.
    TGXMLElement parent(QStringLiteral("Parent"));
    EXPECT_EQ(
        parent.createAndAddChildNamedWithRawXMLError(QStringLiteral("Raw"), QStringLiteral("<"), nullptr), nullptr);
}

TEST(TGXMLElement, textIsTheConcatenationOfAllDescendantText)
{
    const auto mixed = parsed(QStringLiteral("<P>a <B>bold <I>and</I></B> c</P>"));
    EXPECT_EQ(mixed->stringValue(), QStringLiteral("a bold and c"));
    EXPECT_FALSE(TGXMLElement(QStringLiteral("E")).stringValue().isNull());

    mixed->setStringValue(QStringLiteral("only"));
    EXPECT_EQ(mixed->XMLString(), QStringLiteral("<P>only</P>"));
    // Appended text joins the text node that is already last, so the element still has one child.
    // Two neighbouring text nodes would not match what parsing the written form gives.
    mixed->appendText(QStringLiteral(" more"));
    EXPECT_EQ(mixed->childCount(), 1);
    EXPECT_EQ(mixed->stringValue(), QStringLiteral("only more"));
    mixed->setStringValue(QString());
    EXPECT_EQ(mixed->childCount(), 0);
}

TEST(TGXMLElement, removalIsDirectOrRecursive)
{
    struct Case
    {
        bool all;
        bool recursive;
        const char *left;
    };
    // Element 2 lies inside element 1 and goes with it, so a recursive removal meets a match
    // within a subtree that is itself removed. Element 3 lies inside T and is reached only by
    // removing all recursively. The first match is element 1 either way, so the two "first" cases
    // leave the same tree.
    const char *const xml = "<R><S N=\"1\"><S N=\"2\"/></S><T><S N=\"3\"/></T><S N=\"4\"/></R>";
    const Case cases[] = {
        { false, false, "<R><T><S N=\"3\"/></T><S N=\"4\"/></R>" },
        { false, true, "<R><T><S N=\"3\"/></T><S N=\"4\"/></R>" },
        { true, false, "<R><T><S N=\"3\"/></T></R>" },
        { true, true, "<R><T/></R>" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.all ? "all" : "first") + (c.recursive ? " recursive" : " direct"));
        const auto root = parsed(QString::fromLatin1(xml));
        if (c.all)
            root->removeChildElementsNamedRecursively(QStringLiteral("S"), c.recursive);
        else
            root->removeFirstChildElementNamedRecursiveSearch(QStringLiteral("S"), c.recursive);
        EXPECT_EQ(root->XMLString(false), QString::fromLatin1(c.left));
    }

    // A recursive "first" reaches into a child when no direct one comes earlier in document order.
    const auto nested = parsed(QStringLiteral("<R><T><S/></T><S N=\"last\"/></R>"));
    nested->removeFirstChildElementNamedRecursiveSearch(QStringLiteral("S"), true);
    EXPECT_EQ(nested->XMLString(false), QStringLiteral("<R><T/><S N=\"last\"/></R>"));
    // Removing a name that does not occur changes nothing.
    nested->removeFirstChildElementNamedRecursiveSearch(QStringLiteral("Missing"), true);
    EXPECT_EQ(nested->childCount(), 2);
}

TEST(TGXMLElement, detachedElementsMoveToAnotherTree)
{
    auto source = parsed(QString::fromUtf8(kActivity));
    auto target = parsed(QStringLiteral("<Other><Keep/></Other>"));
    TGXMLElement *question = source->firstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true);
    // The parent is noted before detach(), which clears the link that leads to it.
    TGXMLElement *questions = question->parent();
    ASSERT_EQ(questions->name(), QStringLiteral("Questions"));

    // Detaching moves ownership out of the tree without copying: the unique pointer holds the same
    // object, so question stays valid here and after the insertion into target.
    std::unique_ptr<TGXMLElement> detached = question->detach();
    ASSERT_EQ(detached.get(), question);
    EXPECT_EQ(question->parent(), nullptr);
    EXPECT_EQ(questions->indexOfChild(question), -1);
    EXPECT_EQ(namesAndNumbers(source->childElementsNamedRecursiveSearch(QStringLiteral("Question"), true)),
        QStringList({ "Question2", "Question3" }));

    EXPECT_EQ(target->insertChild(std::move(detached), 0), question);
    EXPECT_EQ(question->parent(), target.get());
    EXPECT_EQ(target->indexOfChild(question), 0);
    EXPECT_EQ(question->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Title"), false),
        QStringLiteral("Inner"));

    // The element belongs to source, so target refuses to give it up. These three calls show that
    // a null result, not a crash, answers a request that can't be met.
    EXPECT_EQ(target->takeChild(questions), nullptr); // not its child
    EXPECT_EQ(target->detach(), nullptr); // no parent
    EXPECT_EQ(target->appendChild(nullptr), nullptr);

    // An element can't go into its own subtree; the refused tree stays alive and whole.
    {
        // question is now a child of target, so appending target to it would close a ring in which
        // each owns the other. The refusal is logged, and the capture lets the test read the
        // message.
        TGLogCapture log;
        // The address is saved before the move, because the moved-from pointer can no longer
        // supply it and the tree must get a holder again.
        TGXMLElement *rawTarget = target.get();
        EXPECT_EQ(question->appendChild(std::move(target)), nullptr);
        target.reset(rawTarget); // the refusal handed the tree back to its holder
        EXPECT_EQ(question->parent(), target.get());
        EXPECT_EQ(target->childCount(), 2);
        EXPECT_TRUE(log.contains(QStringLiteral("own subtree")));
    }

    // A copy is deep and free-standing.
    const auto copy = target->copy();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->XMLString(), target->XMLString());
    // The first child of the copy is the copy of question. Changing its N must leave the original
    // at 1, which a copy sharing its children would not.
    copy->childElements().first()->setAttributeWithStringValue(QStringLiteral("N"), QStringLiteral("changed"));
    EXPECT_EQ(question->stringValueOfAttributeForName(QStringLiteral("N")), QStringLiteral("1"));
    EXPECT_EQ(copy->childElements().first()->parent(), copy.get());
}

TEST(TGXMLDocument, writesPrettyWithCompactEmptyElementsAndInlineText)
{
    // Mixed holds text beside elements, so nothing inside it may be indented, not even Deep, which
    // has only an element in it. Added line breaks there would become part of the text.
    auto root = parsed(QStringLiteral("<Root A=\"1\"><Empty/><Text>hi there</Text><Nested><Leaf X=\"&lt;&amp;&quot;\"/>"
                                      "</Nested><Mixed>a <b>bold</b> c<Deep><X/></Deep></Mixed></Root>"));
    const TGXMLDocument document(std::move(root));
    EXPECT_EQ(QString::fromUtf8(document.XMLData()), QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Root A="1">
    <Empty/>
    <Text>hi there</Text>
    <Nested>
        <Leaf X="&lt;&amp;&quot;"/>
    </Nested>
    <Mixed>a <b>bold</b> c<Deep><X/></Deep></Mixed>
</Root>
)"));

    // Reading the pretty form gives back the same tree.
    const auto reread = TGXMLDocument::documentWithData(document.XMLData());
    // The indentation counts as layout and is dropped on reading, so the compact forms agree and a
    // second writing gives the same bytes as the first.
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->rootElement()->XMLString(false), document.rootElement()->XMLString(false));
    EXPECT_EQ(reread->XMLData(), document.XMLData());
}

TEST(TGXMLDocument, textAndAttributesRoundTrip)
{
    // XML parsers turn a raw CR LF into LF, and a raw tab or line break in an attribute into a
    // space. These values therefore come back unchanged only if the writer uses character
    // references where needed. Other entries look like markup or references and must return as
    // plain text, and the one made of blanks alone must not be dropped as layout.
    const char *const values[] = {
        "a & b < c > d",
        "quote \" and ' apostrophe",
        "Gr\xc3\xbc\xc3\x9f"
        "e, \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e, \xf0\x9f\x98\x80",
        "line1\nline2\r\nline3\ttab",
        "  leading and trailing  ",
        "   ",
        "]]> and &amp; as typed",
        "<![CDATA[x]]>",
    };
    for (const char *raw : values) {
        const QString value = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        // The same value goes into an attribute and into an element's text, since the two need
        // different escaping.
        TGXMLDocument document(std::make_unique<TGXMLElement>(QStringLiteral("Root")));
        document.rootElement()->setAttributeWithStringValue(QStringLiteral("Value"), value);
        document.rootElement()->createAndAddChildNamedWithStringValue(QStringLiteral("Text"), value);
        const QByteArray data = document.XMLData();
        QString error;
        const auto read = TGXMLDocument::documentWithData(data, &error);
        ASSERT_TRUE(read) << error.toStdString() << "\n" << data.toStdString();
        EXPECT_EQ(read->rootElement()->stringValueOfAttributeForName(QStringLiteral("Value")), value);
        EXPECT_EQ(
            read->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false),
            value);
    }

    // Long text is written in blocks: markup and non-ASCII characters at every offset, and a
    // surrogate pair across the point where the writer starts a new block.
    QString longText = QString(4095, u'x') + QString::fromUtf8("\xf0\x9f\x98\x80");
    // The emoji takes the UTF-16 units 4095 and 4096, so a block of 4096 units ends between its
    // two halves. Each round then adds zero to six filler characters before a fixed run of 20
    // units, which keeps shifting the special characters against the block limits.
    for (int i = 0; i < 3000; ++i)
        longText += QString(i % 7, u'y') + QString::fromUtf8("ab&c<d>e\"f\xc3\xa9g\xe6\x97\xa5h\ti\nj\xf0\x9f\x98\x80");
    TGXMLDocument longDocument(std::make_unique<TGXMLElement>(QStringLiteral("Root")));
    longDocument.rootElement()->setAttributeWithStringValue(QStringLiteral("Value"), longText);
    longDocument.rootElement()->setStringValue(longText);
    const auto longRead = TGXMLDocument::documentWithData(longDocument.XMLData());
    ASSERT_TRUE(longRead);
    EXPECT_TRUE(longRead->rootElement()->stringValue() == longText);
    EXPECT_TRUE(longRead->rootElement()->stringValueOfAttributeForName(QStringLiteral("Value")) == longText);
    // The same text also goes through the element's own string form, which is read by a different
    // entry point than the document's bytes.
    EXPECT_EQ(TGXMLElement::elementWithXMLString(longDocument.rootElement()->XMLString())->stringValue(), longText);

    // Non-ASCII text is written as UTF-8, not as character references.
    TGXMLDocument document(std::make_unique<TGXMLElement>(QString::fromUtf8("R\xc3\xa9sum\xc3\xa9")));
    document.rootElement()->setStringValue(QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"));
    EXPECT_TRUE(document.XMLData().contains("<R\xc3\xa9sum\xc3\xa9>\xe6\x97\xa5\xe6\x9c\xac</R\xc3\xa9sum\xc3\xa9>"));
}

TEST(TGXMLDocument, charactersXMLCannotCarryAreReplacedSoTheDocumentStaysReadable)
{
    TGXMLDocument document(std::make_unique<TGXMLElement>(QStringLiteral("Root")));
    // XML 1.0 allows neither the control character U+0001 nor half a surrogate pair, not even as a
    // character reference. Each is replaced by one U+FFFD, so the text keeps its length and its
    // neighbours.
    const QString value = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0xD800) + QStringLiteral("c");
    document.rootElement()->setAttributeWithStringValue(QStringLiteral("V"), value);
    document.rootElement()->setStringValue(value);
    QString error;
    const auto read = TGXMLDocument::documentWithData(document.XMLData(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    const QString expected = QStringLiteral("a\uFFFDb\uFFFDc");
    EXPECT_EQ(read->rootElement()->stringValue(), expected);
    EXPECT_EQ(read->rootElement()->stringValueOfAttributeForName(QStringLiteral("V")), expected);
}

TEST(TGXMLDocument, malformedDocumentsFailWithLineAndColumn)
{
    // The list runs from input without a root, through broken nesting and bad attributes, to
    // characters and bytes that XML or UTF-8 does not allow. The four documents with a DOCTYPE are
    // refused as well, including the one that declares no entity and the one whose entity is plain
    // internal text. A declared version of 1.1 also fails.
    const char *const documents[] = {
        "",
        "   ",
        "<!-- only a comment -->",
        "plain text",
        "<a>",
        "<a><b></a>",
        "<a x='1' x='2'/>",
        "<a x=1/>",
        "<a>&undefined;</a>",
        "<a/><b/>",
        "<a>\x01</a>",
        "<a>\xff\xfe</a>",
        "<!DOCTYPE a [<!ENTITY e 'expanded'>]><a>&e;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><a/>",
        "<?xml version=\"1.1\"?><a/>",
        "<a>&#0;</a>",
    };
    for (const char *data : documents) {
        SCOPED_TRACE(data);
        QString error;
        EXPECT_EQ(TGXMLDocument::documentWithData(QByteArray(data), &error), nullptr);
        EXPECT_TRUE(error.contains(QStringLiteral("line")) && error.contains(QStringLiteral("column")))
            << error.toStdString();
    }

    // A NUL byte is no XML character, wherever it stands; nothing after one may go unread.
    for (const QByteArray &data :
        { QByteArray("<a>\0</a>", 8), QByteArray("<a/>\0<b/>", 9), QByteArray("<a/>\n\0", 6) }) {
        // The lengths above are given by hand because a plain C string would end at the first NUL:
        // 3 + 1 + 4 = 8 bytes for the first. In the other two the root is already complete before
        // the NUL, so a parser that stops there would accept them.
        QString error;
        EXPECT_EQ(TGXMLDocument::documentWithData(data, &error), nullptr) << data.toHex().toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("column"))) << error.toStdString();
    }

    QString error;
    EXPECT_EQ(TGXMLDocument::documentWithData("<a>\n  <b>\n  </c>\n</a>", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("line 3"))) << error.toStdString();

    // Hostile nesting is refused instead of exhausting the stack.
    const QByteArray deep = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
    // 100000 levels go through both ways in, bytes and string, since each must apply the depth
    // limit. The string call also passes no error pointer.
    EXPECT_EQ(TGXMLDocument::documentWithData(deep, &error), nullptr);
    EXPECT_EQ(TGXMLElement::elementWithXMLString(QString::fromLatin1(deep), nullptr), nullptr);
}

TEST(TGXMLDocument, onlyOurLimitsApply)
{
    // 1024 levels are read, one more is refused at the element that goes too deep.
    const auto nested
        = [](int depth) { return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth); };
    QString error;
    // The deepest accepted document and the first refused one are tested side by side, so a limit
    // that is off by one fails here.
    EXPECT_TRUE(TGXMLDocument::documentWithData(nested(1024), &error)) << error.toStdString();
    EXPECT_EQ(TGXMLDocument::documentWithData(nested(1025), &error), nullptr);
    // A start tag takes three characters, so the one for level 1025 ends at column 1025 x 3 =
    // 3075. The error points there and not at the end of the input.
    EXPECT_TRUE(error.contains(QStringLiteral("line 1, column 3075"))) << error.toStdString();

    // Texts and attribute values of any size: libxml2 alone would stop at 10 MB.
    const QString big(11 * 1000 * 1000, u'x');
    // The big string is used both as attribute and as text, because a parser limit could stop
    // either one alone. Comparing sizes is enough to show that nothing was cut off.
    TGXMLDocument document(std::make_unique<TGXMLElement>(QStringLiteral("Root")));
    document.rootElement()->setAttributeWithStringValue(QStringLiteral("Value"), big);
    document.rootElement()->setStringValue(big);
    const auto read = TGXMLDocument::documentWithData(document.XMLData(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->rootElement()->stringValue().size(), big.size());
    EXPECT_EQ(read->rootElement()->stringValueOfAttributeForName(QStringLiteral("Value")).size(), big.size());
}

// Which whitespace is layout: between the children of an element-only element it goes; in mixed
// content, in an element of text alone, from character references and in CDATA it stays.
TEST(TGXMLElement, layoutWhitespaceIsDroppedAndContentWhitespaceKept)
{
    // A run of 300 blanks, used below beside text, where it must come back at full length.
    const QString longBlank(300, u' ');
    struct Case
    {
        QString xml;
        QString written; // compact
    };
    // The choice is made for each element by itself: in the third case the blanks around b stay
    // because a also holds text, while those inside b and d go. A blank from a character reference
    // or CDATA counts as content and keeps the raw blanks beside it, so the sixth case gives
    // three. An empty CDATA section holds nothing and keeps nothing.
    const Case cases[] = {
        { "<a>\n    <b/>\n    <c>  </c>\n</a>", "<a><b/><c>  </c></a>" },
        { "<a> <b/>x <c/> </a>", "<a> <b/>x <c/> </a>" },
        { "<a>  <b>\t<c/>\t\t</b>x<d>\n<e/>\n\n</d>   </a>", "<a>  <b><c/></b>x<d><e/></d>   </a>" },
        { "<a>\n  <!-- note -->x<b/></a>", "<a>\n  x<b/></a>" },
        { "<a>&#32;<b/>&#10;&#9;</a>", "<a> <b/>\n\t</a>" },
        { "<a> &#32; <b/></a>", "<a>   <b/></a>" },
        { "<a><![CDATA[ ]]><b/></a>", "<a> <b/></a>" },
        { "<a>  <![CDATA[]]>  <b/></a>", "<a><b/></a>" },
        { "<a>\r\n\t<b/>\r\n</a>", "<a><b/></a>" },
        { "<a>" + longBlank + "<b/>x" + longBlank + "</a>", "<a>" + longBlank + "<b/>x" + longBlank + "</a>" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        const auto element = parsed(c.xml);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->XMLString(false), c.written);
        // The same text is read once more as UTF-8 bytes, so the string and the byte route must
        // agree on what is layout.
        const auto read = TGXMLDocument::documentWithData(c.xml.toUtf8());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->rootElement()->XMLString(false), c.written);
    }
}

// What the tree writes reads back to the same bytes.
TEST(TGXMLDocument, writtenDocumentsReadBackByteForByte)
{
    const QByteArray activity = TGXMLDocument(parsed(QString::fromUtf8(kActivity))).XMLData();
    // The first entry points into the buffer of activity, just behind the line with the XML
    // declaration, because the loop puts that line before each body. activity must therefore live
    // as long as the array is used.
    const char *const documents[] = {
        activity.constData() + activity.indexOf('\n') + 1,
        R"(<Slide Type="Question">
    <ThumbnailID>4C21A9F0-7D3B-4E85-B1C6-2F8E0D9A7B22</ThumbnailID>
    <Narration/>
    <ScreenObjects>
        <ScreenObject Type="Text" Subtype="Heading">
            <Position X="120" Y="20"/>
            <Text>{\rtf1\ansi\ansicpg1252\uc0
{\fonttbl\f0\fnil\fcharset0 Liberation Sans;}
\pard\ql\f0\fs95\b Gr&amp;&lt;&gt; \u233? cafÃ© æ¥æ¬ ð\par}</Text>
            <Shadow Blur="6.000000" Color="55000000" HorizontalOffset="8.000000" VerticalOffset="-8.000000"/>
        </ScreenObject>
        <ScreenObject Type="Line" Name="a &amp; b &lt; c &gt; d &quot;e&quot; 'f'" Lines="1&#10;2&#13;&#9;3">
            <Vector X1="140" Y1="620" X2="900" Y2="620"/>
        </ScreenObject>
    </ScreenObjects>
    <Mixed>text <b>bold</b>
    <i>indented</i> tail&#13;</Mixed>
    <Blank>   </Blank>
    <p:Prefixed xmlns:p="urn:x" p:attribute="1" xmlns="urn:y"/>
</Slide>)",
    };
    for (const char *body : documents) {
        SCOPED_TRACE(body);
        QByteArray data = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body;
        // The writer ends a document with one line break. The activity text already has it, while
        // the literal ends without one.
        if (!data.endsWith('\n'))
            data += '\n';
        QString error;
        const auto read = TGXMLDocument::documentWithData(data, &error);
        ASSERT_TRUE(read) << error.toStdString();
        // Comparing bytes also checks what a comparison of trees could miss: which characters are
        // escaped and how, the place of each attribute, and the namespace declarations that stand
        // before and after an ordinary attribute.
        EXPECT_EQ(read->XMLData(), data);
    }
}

TEST(TGXMLDocument, declaredEncodingsAreReadAndTextFromStringsIsTakenAsItIs)
{
    const QString text = QString::fromUtf8("caf\xc3\xa9");
    // The byte E9 alone is an e with acute accent in ISO-8859-1 but not valid UTF-8, so this reads
    // correctly only if the declaration is obeyed.
    const auto latin1 = TGXMLDocument::documentWithData(
        QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"caf\xe9\">caf\xe9</a>"));
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->rootElement()->stringValue(), text);
    EXPECT_EQ(latin1->rootElement()->stringValueOfAttributeForName(QStringLiteral("b")), text);

    const QString utf16Text = QStringLiteral("<a>") + text + QStringLiteral("</a>");
    // The bytes FF FE are the mark of little-endian UTF-16 and replace a declaration. The code
    // units follow as they lie in memory, two bytes each, hence the size times 2.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    const auto fromUtf16 = TGXMLDocument::documentWithData(utf16);
    ASSERT_TRUE(fromUtf16);
    EXPECT_EQ(fromUtf16->rootElement()->stringValue(), text);

    // A string's characters are what they are, whatever its declaration says.
    const auto fromString = TGXMLElement::elementWithXMLString(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>") + text + QStringLiteral("</a>"));
    // Obeying the declaration here would turn the accented letter, two bytes in UTF-8, into two
    // wrong characters.
    ASSERT_TRUE(fromString);
    EXPECT_EQ(fromString->stringValue(), text);
}

TEST(TGXMLElement, equalNamesShareOneString)
{
    const auto root
        = parsed(QStringLiteral("<R><Item Type=\"a\"/><Item Type=\"b\"/><Other><Item Type=\"c\"/></Other></R>"));
    ASSERT_TRUE(root);
    const QList<TGXMLElement *> items = root->childElementsNamedRecursiveSearch(QStringLiteral("Item"), true);
    ASSERT_EQ(items.size(), 3);
    // constData() gives the address of the characters, so these comparisons hold only if the
    // strings share one buffer; equal text in separate buffers would fail. The third item lies
    // deeper than the others, so sharing must reach across the whole tree.
    for (const TGXMLElement *item : items) {
        EXPECT_EQ(item->name().constData(), items.first()->name().constData());
        EXPECT_EQ(item->attributes().first().first.constData(), items.first()->attributes().first().first.constData());
    }
}

TEST(TGXMLDocument, documentsParseOnManyThreadsAtOnce)
{
    TGXMLDocument document(parsed(QString::fromUtf8(kActivity)));
    const QByteArray data = document.XMLData();
    // All eight slots exist before the threads start, so the references they hold stay valid. Each
    // thread writes only its own slot and merely reads data, so the test itself needs no lock.
    std::vector<QByteArray> written(8);
    std::vector<std::thread> threads;
    for (QByteArray &out : written) {
        threads.emplace_back([&data, &out] {
            for (int i = 0; i < 50; ++i) {
                const auto read = TGXMLDocument::documentWithData(data);
                // A failed parse leaves an empty array, which differs from data and so shows up in
                // the comparison after the threads have ended.
                out = read ? read->XMLData() : QByteArray();
            }
        });
    }
    // The results may be read only after join(), which makes sure that the writing threads are
    // done.
    for (std::thread &thread : threads)
        thread.join();
    for (const QByteArray &out : written)
        EXPECT_EQ(out, data);
}

TEST(TGXMLDocument, everyTruncationOfADocumentFails)
{
    TGXMLDocument document(parsed(QString::fromUtf8(kActivity)));
    document.rootElement()->createAndAddChildNamedWithStringValue(
        QStringLiteral("Name"), QStringLiteral("Caf\u00e9 & co"));
    const QByteArray data = document.XMLData();
    // sizeof counts the closing NUL of the literal, hence the - 1. rootEnd is then the position
    // just behind the root's end tag, and only the line break follows it.
    const qsizetype rootEnd = data.lastIndexOf("</Activity>") + qsizetype(sizeof("</Activity>")) - 1;
    ASSERT_TRUE(TGXMLDocument::documentWithData(data.left(rootEnd)));
    // The loop stops one byte short of the complete root, which was accepted above. On the way it
    // also cuts through the two-byte accented letter and the escaped ampersand.
    for (qsizetype length = 0; length < rootEnd; ++length) {
        QString error;
        const auto read = TGXMLDocument::documentWithData(data.left(length), &error);
        EXPECT_EQ(read, nullptr) << "prefix of " << length << " bytes was accepted";
        EXPECT_FALSE(error.isEmpty());
    }
}

namespace {

using TGTestFiles::readFile;
using TGTestFiles::writeFile;

// Hidden and system entries are listed too, so a temporary file left behind by a write would show
// up.
QStringList directoryEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Each item takes a line of 118 bytes when written (4 + 6 + 100 + 7 + 1), so the document comes to
// about 236 KB. The failing write needs it to be far larger than its 4096-byte limit.
std::unique_ptr<TGXMLDocument> largeDocument()
{
    auto document = std::make_unique<TGXMLDocument>(std::make_unique<TGXMLElement>(QStringLiteral("Activity")));
    for (int i = 0; i < 2000; ++i)
        document->rootElement()->createAndAddChildNamedWithStringValue(QStringLiteral("Item"), QString(100, u'x'));
    return document;
}

} // namespace

TEST(TGXMLDocument, filesRoundTripAndNothingElseIsCreated)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("activity.axl"));
    const TGXMLDocument document(parsed(QString::fromUtf8(kActivity)));

    QString error;
    ASSERT_TRUE(document.writeToFile(path, &error)) << error.toStdString();
    // The new file must be the only entry, so whatever the write uses on the way has to be gone by
    // now.
    EXPECT_EQ(directoryEntries(folder.path()), QStringList { "activity.axl" });
    const auto read = TGXMLDocument::documentWithContentsOfFile(path, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->XMLData(), document.XMLData());

    EXPECT_EQ(
        TGXMLDocument::documentWithContentsOfFile(folder.filePath(QStringLiteral("missing.axl")), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("missing.axl")));
    // A folder can't be read as a document, even though the path exists.
    EXPECT_EQ(TGXMLDocument::documentWithContentsOfFile(folder.path(), &error), nullptr);

    // No root, no file.
    EXPECT_FALSE(TGXMLDocument().writeToFile(folder.filePath(QStringLiteral("empty.axl")), &error));
    EXPECT_EQ(directoryEntries(folder.path()), QStringList { "activity.axl" });

    // A file is read in pieces as the parser goes: a large one reads whole, a cut one fails where
    // it was cut.
    const auto large = largeDocument();
    ASSERT_TRUE(large->writeToFile(path, &error)) << error.toStdString();
    const auto largeRead = TGXMLDocument::documentWithContentsOfFile(path, &error);
    ASSERT_TRUE(largeRead) << error.toStdString();
    EXPECT_EQ(largeRead->XMLData(), large->XMLData());
    writeFile(path, large->XMLData().chopped(20));
    EXPECT_EQ(TGXMLDocument::documentWithContentsOfFile(path, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("line 2002"))) << error.toStdString();
}

TEST(TGXMLDocument, aFailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("activity.axl"));
    const QByteArray old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Old/>\n";
    // The old content is small and valid, and the checks below compare it byte for byte after a
    // failed write.
    writeFile(path, old);
    const auto document = largeDocument();
    QString error;

    // Into a folder that does not exist: an error, and the folder is not made.
    const QString missingFolder = folder.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(document->writeToFile(missingFolder + QStringLiteral("/activity.axl"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    // Over a directory.
    const QString directory = folder.filePath(QStringLiteral("directory"));
    ASSERT_TRUE(QDir().mkdir(directory));
    EXPECT_FALSE(document->writeToFile(directory, &error));
    EXPECT_TRUE(QFileInfo(directory).isDir());

    // The disk "fills up" half-way through: a file size limit makes the write fail even for root.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write call returns an error instead, and that is the path under test.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again without special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = document->writeToFile(path, &error);
    // The limit applies to the whole process, so it and the signal handler are put back before the
    // results are checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path), old);

    // A folder we may not write to (root may write anywhere, so only for others).
    if (geteuid() != 0) {
        // Without write permission no file can be created or replaced in the folder. The
        // permission is given back right after the attempt, since later steps and the removal of
        // the temporary folder need it.
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(document->writeToFile(path, &error));
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(readFile(path), old);
    }

    // After the failed attempts only the old file and the directory made by the test may be there,
    // with no partial file beside them.
    EXPECT_EQ(directoryEntries(folder.path()), QStringList({ "activity.axl", "directory" }));

    // And a write that can finish replaces the file.
    ASSERT_TRUE(document->writeToFile(path, &error)) << error.toStdString();
    EXPECT_EQ(readFile(path), document->XMLData());
}

TEST(TGXMLDocument, rootElementIsOwnedAndCanBeTaken)
{
    TGXMLDocument document(parsed(QString::fromUtf8(kActivity)));
    // The copy is made before the root is taken, and it keeps a tree of its own: equal text, but a
    // different root object.
    const auto copy = document.copy();
    // Ownership passes to the caller and the document is left without a root, so rootElement()
    // returns null from here on.
    std::unique_ptr<TGXMLElement> root = document.takeRootElement();
    EXPECT_EQ(document.rootElement(), nullptr);
    ASSERT_TRUE(copy->rootElement());
    EXPECT_EQ(copy->rootElement()->XMLString(), root->XMLString());
    EXPECT_NE(copy->rootElement(), root.get());

    // An element from inside another tree can become a root.
    std::unique_ptr<TGXMLElement> questions
        = root->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false)->detach();
    // The element was detached first, so it has one owner when the document takes it, and the tree
    // it came from no longer finds it.
    document.setRootElement(std::move(questions));
    EXPECT_EQ(document.rootElement()->parent(), nullptr);
    EXPECT_EQ(root->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false), nullptr);
}

TEST(TGXMLDocument, aFileLargerThanAnyDocumentIsRefusedUnread)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.axl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file begins like a real document, so its first bytes alone give no reason to refuse it.
    file.write("<Activity>");
    // Sparse: the size is there without the bytes.
    ASSERT_TRUE(file.resize(TGFileManager::MaximumDocumentFileSize + 1));
    // Closing writes out what is still buffered, so the reader sees the full size, one byte over
    // the limit.
    file.close();
    QString error;
    EXPECT_FALSE(TGXMLDocument::documentWithContentsOfFile(path, &error));
    // The message shows that the size caused the refusal; a parser that had read the file would
    // have complained about its content with a line and column.
    EXPECT_TRUE(error.contains(QStringLiteral("larger than any document"))) << error.toStdString();
}
