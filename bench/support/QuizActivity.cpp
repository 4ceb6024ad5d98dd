/*
 * Builds a synthetic quiz activity as an XML tree and returns it serialised as bytes. Small
 * helpers append an element to a parent and hand back a raw pointer for filling it further; the
 * tree belongs to the document made in makeQuizActivityData, so those pointers hold only while it
 * lives. Each question gets its texts, its answer and its slides, and each slide its screen
 * objects. One seeded random generator is passed by reference through the slide builders, so
 * adding, removing or moving a draw shifts the values drawn after it.
 */
#include "QuizActivity.h"

#include "Toolbelt/TGXMLElement.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

constexpr int kQuestions = BenchSupport::QuizQuestions;
constexpr int kSlidesPerQuestion = BenchSupport::QuizSlidesPerQuestion;
constexpr int kPenImages = 16; // pen strokes are drawn once each and shared out over the slides

// Without a value the element gets a null string; callers use that for containers such as
// Questions and for markers such as an absent Shadow.
TGXMLElement *add(TGXMLElement *parent, const char *name, const QString &value = QString())
{
    return parent->createAndAddChildNamedWithStringValue(QString::fromLatin1(name), value);
}

// Attributes in the order given, as the objects write them.
TGXMLElement *addWithAttributes(
    TGXMLElement *parent, const char *name, std::initializer_list<std::pair<const char *, QString>> attributes)
{
    TGXMLElement *child = parent->createAndAddChildNamed(QString::fromLatin1(name));
    for (const auto &[key, value] : attributes)
        child->setAttributeWithStringValue(QString::fromLatin1(key), value);
    return child;
}

// The size is in half-points, as the RTF font size control expects: 95 is 47.5 points. Colour 1 is
// the first entry after the leading semicolon of the colour table. The text is inserted unescaped,
// so it must hold no backslashes or braces.
QString rtf(const char *font, const char *colors, int size, bool bold, const QString &text, bool paragraphEnd)
{
    // All values go into one arg call, which replaces the markers in a single pass, so a percent
    // sign in the text is not taken for a marker. The space before the text only ends the control
    // word and is not shown.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\cocoartf1038\\cocoasubrtf360\\uc0\n"
                          "{\\fonttbl\\f0\\fnil\\fcharset0 %1;}\n"
                          "{\\colortbl;%2}\n"
                          "\\pard\\ql\n"
                          "\\f0\\fs%3%4\\cf1 %5%6}")
        .arg(QString::fromLatin1(font), QString::fromLatin1(colors), QString::number(size),
            bold ? QStringLiteral("\\b") : QString(), text, paragraphEnd ? QStringLiteral("\\par") : QString());
}

// A pen stroke turned into an image, as the pen object keeps it: a 552 x 144 PNG in Base64.
QString penImage(int variant)
{
    // The stroke spans x 12 to 540 and stays within y 12 to 132, which leaves a margin of 12 all
    // round: 528 + 24 = 552 and 120 + 24 = 144. The pen, 12 wide, needs 6 of it.
    QImage image(552, 144, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path(QPointF(12, 72));
    // The variant stretches the wave so that the images differ: over the 24 steps variant 0
    // reaches 8 radians, variant 15 about 3.6.
    for (int step = 1; step <= 24; ++step)
        path.lineTo(QPointF(12 + step * 22, 72 - 60 * std::sin(step / (3.0 + variant * 0.25))));
    painter.drawPath(path);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QString hexColor(QRandomGenerator &random)
{
    // The limit is excluded, so this covers 000000 to FFFFFF, and padding to six digits keeps the
    // result at eight characters: 0x1A2B3 becomes FF01A2B3.
    return QStringLiteral("FF%1").arg(random.bounded(1 << 24), 6, 16, QLatin1Char('0')).toUpper();
}

// Gives 0 to bound - 1, so a rotation drawn with 45 is at most 44, and a size or line width may be
// 0.
QString integer(QRandomGenerator &random, int bound)
{
    return QString::number(random.bounded(bound));
}

void addShape(TGXMLElement *objects, const char *subtype, bool shadowed, QRandomGenerator &random)
{
    TGXMLElement *shape = addWithAttributes(
        objects, "ScreenObject", { { "Type", QStringLiteral("Shape") }, { "Subtype", QString::fromLatin1(subtype) } });
    add(shape, "Rotation", integer(random, 45));
    // Braced lists are evaluated left to right, so X is drawn before Y.
    addWithAttributes(shape, "Position", { { "X", integer(random, 1200) }, { "Y", integer(random, 900) } });
    addWithAttributes(shape, "Size", { { "Width", integer(random, 600) }, { "Height", integer(random, 400) } });
    add(shape, "LineWidth", integer(random, 8));
    add(shape, "Color", hexColor(random));
    add(shape, "FillColor", hexColor(random));
    // The shadow's values are fixed and take nothing from the generator, so switching it on or off
    // leaves all later values as they were.
    if (shadowed)
        addWithAttributes(shape, "Shadow",
            { { "Blur", QStringLiteral("6.000000") }, { "Color", QStringLiteral("55000000") },
                { "HorizontalOffset", QStringLiteral("8.000000") },
                { "VerticalOffset", QStringLiteral("-8.000000") } });
    else
        add(shape, "Shadow");
    add(shape, "StyleModified", QStringLiteral("True"));
}

void addLine(TGXMLElement *objects, const char *dashStyle, const char *endCap, QRandomGenerator &random)
{
    TGXMLElement *line = addWithAttributes(objects, "ScreenObject", { { "Type", QStringLiteral("Line") } });
    add(line, "StyleModified", QStringLiteral("True"));
    add(line, "Color", hexColor(random));
    add(line, "LineWidth", QStringLiteral("%1.000000").arg(random.bounded(2, 12)));
    addWithAttributes(line, "Vector",
        { { "X1", integer(random, 1600) }, { "Y1", integer(random, 1200) }, { "X2", integer(random, 1600) },
            { "Y2", integer(random, 1200) } });
    add(line, "DashStyle", QString::fromLatin1(dashStyle));
    add(line, "StartCap", QStringLiteral("Flat"));
    add(line, "EndCap", QString::fromLatin1(endCap));
    add(line, "Shadow");
    add(line, "StyleModified", QStringLiteral("True"));
}

void addSlide(TGXMLElement *slides, const char *type, int number, const QStringList &pens, QRandomGenerator &random)
{
    static const char *const kColors = "\\red255\\green255\\blue255;";
    TGXMLElement *slide = addWithAttributes(slides, "Slide", { { "Type", QString::fromLatin1(type) } });
    // The ID is put together from the seeded generator, because QUuid::createUuid would give
    // different IDs on each run. Each draw is 32 bits and is cut to the width of its field.
    add(slide, "ThumbnailID",
        QUuid(random.generate(), quint16(random.generate()), quint16(random.generate()), quint8(random.generate()),
            quint8(random.generate()), quint8(random.generate()), quint8(random.generate()), quint8(random.generate()),
            quint8(random.generate()), quint8(random.generate()), quint8(random.generate()))
            .toString(QUuid::WithoutBraces)
            .toUpper());
    add(slide, "Narration");
    TGXMLElement *background = addWithAttributes(slide, "Background", { { "Border", QStringLiteral("False") } });
    add(background, "Color", hexColor(random));
    addWithAttributes(
        background, "Filter", { { "Color", QStringLiteral("FFFFFFFF") }, { "Opacity", QStringLiteral("0.150000") } });
    TGXMLElement *content = addWithAttributes(slide, "ContentArea",
        { { "Percentage", QStringLiteral("100.000000") }, { "Layout", QStringLiteral("Center") } });
    addWithAttributes(
        content, "Filter", { { "Opacity", QStringLiteral("0.050000") }, { "Color", QStringLiteral("FFFFFFFF") } });

    TGXMLElement *objects = add(slide, "ScreenObjects");
    addShape(objects, "Rectangle", true, random);
    addShape(objects, "Ellipse", false, random);
    addShape(objects, "Rectangle", false, random);
    addLine(objects, "Dash", "Flat", random);
    addLine(objects, "Solid", "ArrowAnchor", random);

    TGXMLElement *pen = addWithAttributes(objects, "ScreenObject", { { "Type", QStringLiteral("Pen") } });
    add(pen, "Rotation", QStringLiteral("0"));
    addWithAttributes(pen, "Position", { { "X", integer(random, 1000) }, { "Y", integer(random, 1000) } });
    // These are the dimensions of the picture that penImage draws; change them together.
    addWithAttributes(pen, "Size", { { "Width", QStringLiteral("552") }, { "Height", QStringLiteral("144") } });
    add(pen, "Color", QStringLiteral("FFFFFFFF"));
    // Slides whose numbers differ by 16 share a picture: 3, 19 and 35 all take entry 3. The list
    // must not be empty, or the remainder would divide by zero.
    add(pen, "Image", pens.at(number % pens.size()));
    add(pen, "Shadow");
    add(pen, "StyleModified", QStringLiteral("True"));

    TGXMLElement *heading = addWithAttributes(
        objects, "ScreenObject", { { "Type", QStringLiteral("Text") }, { "Subtype", QStringLiteral("Heading") } });
    add(heading, "Rotation", QStringLiteral("0"));
    addWithAttributes(heading, "Position", { { "X", QStringLiteral("120") }, { "Y", QStringLiteral("20") } });
    addWithAttributes(heading, "Size", { { "Width", QStringLiteral("1360") }, { "Height", QStringLiteral("100") } });
    const QString question = QStringLiteral("Question %1: which of these fractions is the largest?").arg(number);
    add(heading, "Text", rtf("Liberation Sans", kColors, 95, true, question, true));
    add(heading, "PlaceholderText",
        rtf("Sans Serif", "", 101, true, QStringLiteral("Double Click to Type Text"), false));
    // The heading is written as one line, so this is the length of the plain question without its
    // RTF markup: 52 for number 7, 53 for number 12.
    add(heading, "LineLengths", QString::number(question.size()));
    add(heading, "Shadow");
    add(heading, "StyleModified", QStringLiteral("True"));

    TGXMLElement *choices = addWithAttributes(objects, "ScreenObject",
        { { "Type", QStringLiteral("Text") }, { "Subtype", QStringLiteral("AnswerChoices") } });
    add(choices, "StyleModified", QStringLiteral("True"));
    addWithAttributes(choices, "Position", { { "X", QStringLiteral("1000") }, { "Y", QStringLiteral("560") } });
    addWithAttributes(choices, "Size", { { "Width", QStringLiteral("560") }, { "Height", QStringLiteral("360") } });
    TGXMLElement *bullets = addWithAttributes(choices, "Bullets",
        { { "BulletType", QStringLiteral("UppercaseAlpha") }, { "EndMark", QStringLiteral(")") },
            { "StartIndex", QStringLiteral("0") } });
    for (const char *answer : { "one half", "two thirds", "three quarters", "five sixths" })
        add(bullets, "Bullet", rtf("Liberation Sans", kColors, 65, false, QString::fromLatin1(answer), false));
    add(choices, "Shadow");
    add(choices, "StyleModified", QStringLiteral("True"));
}

} // namespace

QByteArray BenchSupport::makeQuizActivityData()
{
    // The constant seed makes the generator deliver the same sequence on each call.
    QRandomGenerator random(20240611);
    QStringList pens;
    for (int i = 0; i < kPenImages; ++i)
        pens << penImage(i);
    TGXMLDocument document(std::make_unique<TGXMLElement>(QStringLiteral("Activity")));
    TGXMLElement *activity = document.rootElement();
    for (const auto &[key, value] :
        std::initializer_list<std::pair<const char *, const char *>> { { "ID", "5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42" },
            { "Name", "Benchmark activity" }, { "TestNumber", "1001" }, { "OSPlatformCreatedOn", "Linux" },
            { "majorAXLDocumentVersion", "1" }, { "minorAXLDocumentVersion", "5" } })
        activity->setAttributeWithStringValue(QString::fromLatin1(key), QString::fromLatin1(value));
    TGXMLElement *questions = add(activity, "Questions");
    for (int q = 1; q <= kQuestions; ++q) {
        TGXMLElement *question = addWithAttributes(questions, "Question",
            { { "ID", QString::number(q) }, { "Type", QStringLiteral("MultipleChoiceAD") },
                { "ProductCode", QStringLiteral("0") }, { "Points", QStringLiteral("1") },
                { "TimeLimit", QStringLiteral("30") } });
        TGXMLElement *info = add(question, "QuestionTextInfo");
        add(info, "Text", QStringLiteral("Which of these fractions is the largest? (%1)").arg(q));
        TGXMLElement *alternates = add(info, "AlternateTexts");
        for (const char *answer : { "one half", "two thirds", "three quarters", "five sixths" })
            add(alternates, "AlternateText", QString::fromLatin1(answer));
        // D is the fourth choice, five sixths, the largest of the four. It has to change if the
        // answers are reordered here and in addSlide.
        add(add(question, "Answers"), "Answer", QStringLiteral("D"));
        TGXMLElement *slides = add(question, "Slides");
        // The constant sets the array's length, so raising it without adding a type leaves a null
        // entry, and lowering it below three does not compile.
        static const char *const kSlideTypes[kSlidesPerQuestion] = { "Question", "Answer", "Information" };
        // Numbers do not repeat across questions: with three slides each, question 1 gets 3 to 5
        // and question 2 gets 6 to 8. They select the pen image and appear in the heading.
        for (int s = 0; s < kSlidesPerQuestion; ++s)
            addSlide(slides, kSlideTypes[s], q * kSlidesPerQuestion + s, pens, random);
    }
    return document.XMLData();
}
