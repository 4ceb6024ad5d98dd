/*
 * Builds slides in memory from a number alone, so the same n gives the same colours, words and
 * shapes on every run. quizDocumentData calls quizSlide for n from 0 upwards, hangs each slide's
 * element under its question and returns the whole tree as bytes. slideElements goes the other
 * way: it walks a parsed document and collects pointers to its slides, which belong to that
 * document and must not outlive it. The functions are inline, so several source files can include
 * them.
 */
#pragma once

// The data maker of the thumbnail benchmarks: quiz slides as a teacher builds them (a heading,
// four answer choices, a shadowed shape, an arrow, a pen stroke kept as an image, a coloured
// background) and activity documents of any number of them, written as the editor writes them.

#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace quiz {

// Takes ownership of the object. It is first offered with the ID it already has, and gets a fresh
// one from the slide only when refused.
inline void add(TGSlide &slide, std::unique_ptr<TGScreenObject> object)
{
    while (!slide.addObject(object))
        object->setScreenObjectID(slide.uniqueScreenObjectID());
}

inline std::unique_ptr<QTextDocument> text(const QString &string, qreal size, bool bold, const QColor &color)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(color);
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    // The paragraph's own character format is set as well as that of the inserted words, so both
    // carry the same font, size and colour.
    cursor.setBlockCharFormat(format);
    cursor.insertText(string, format);
    return document;
}

// Slide n of a quiz; neighbours differ in colours, words and the pen's path.
inline std::unique_ptr<TGSlide> quizSlide(int n)
{
    // n must not be negative: n % 4 would then be negative too and index outside the table.
    static const QColor backgrounds[]
        = { QColor(30, 80, 160), QColor(250, 246, 232), QColor(24, 110, 90), QColor(120, 40, 90) };
    const QColor background = backgrounds[n % 4];
    // Only entry 1 is a light colour, so it alone gets dark ink. A change to the table's order or
    // length must be carried over to this test and to the % 4 above.
    const bool dark = n % 4 != 1;
    const QColor ink = dark ? QColor(Qt::white) : QColor(30, 30, 40);

    auto slide = std::make_unique<TGSlide>();
    // Every third slide is an answer slide (n = 2, 5, 8), in step with quizDocumentData, which
    // puts three slides in a question.
    slide->setSlideType(n % 3 == 2 ? TGSlide::AnswerSlideType : TGSlide::QuestionSlideType);
    TGSlideLayersDataSource *look = slide->slideDataSource();
    look->setBackgroundColor(background);
    look->setBackgroundFilterColorOpacity(Qt::white, 0.1f);

    // On a dark background the card is white with alpha 40 of 255, about 16 per cent, so the
    // background shows through it; on the light one it is opaque.
    auto card = std::make_unique<TGShape>(TGShape::RectangleShapeType, QPointF(90, 300), 4.0f, ink,
        dark ? QColor(255, 255, 255, 40) : QColor(220, 230, 250));
    card->setSize(QSizeF(900, 760));
    card->setShadow(TGShadow(QSizeF(10, -10), 8, TGShadow::defaultShadowColor()));
    add(*slide, std::move(card));

    auto badge = std::make_unique<TGShape>(
        TGShape::EllipseShapeType, QPointF(1120, 360), 6.0f, QColor(200, 60, 40), QColor(250, 200, 60));
    badge->setSize(QSizeF(360, 360));
    add(*slide, std::move(badge));

    auto arrow = std::make_unique<TGLine>(ink, 10.0f, QPointF(1300, 1000));
    arrow->setEndPoint(QPointF(1040, 800));
    arrow->setAnchorStyleEndCapStyle(TGLine::FlatLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    add(*slide, std::move(arrow));

    auto rule = std::make_unique<TGLine>(ink, 4.0f, QPointF(100, 250));
    rule->setEndPoint(QPointF(1500, 250));
    add(*slide, std::move(rule));

    // A teacher's tick under the badge, thin enough to break up when drawn straight at a tenth.
    auto pen = std::make_unique<TGPen>(QColor(230, 40, 40), 9.0f, QPointF(1140, 800));
    // The stroke runs from x = 1140 to 1470 in 30 steps and climbs by 90 overall, with a wave on
    // top. Adding n inside the sine shifts the wave, which gives each slide its own path.
    for (int step = 1; step <= 30; ++step)
        pen->lineToPoint(QPointF(1140 + step * 11, 800 + 40 * std::sin(step / 4.0 + n) - step * 3));
    // Comes after the last point, so that the image holds the whole stroke.
    pen->transformPathIntoImage();
    add(*slide, std::move(pen));

    // The document made by text() is a temporary that is destroyed at the end of this statement.
    // The number in the heading counts slides from 1, not questions.
    auto heading = std::make_unique<TGText>(nullptr,
        text(QStringLiteral("Question %1: which of these fractions is the largest?").arg(n + 1), 56, true, ink).get());
    heading->setTextType(TGText::Heading);
    heading->setFrame(QRectF(100, 60, 1400, 170));
    heading->setContainsUserData(true);
    add(*slide, std::move(heading));

    auto choices = std::make_unique<TGBulletedText>();
    choices->setFrame(QRectF(140, 340, 820, 680));
    TGBulletedText::Lines answers;
    // The last answer changes with n and repeats every five slides: slide 7 offers "3 sixths".
    for (const QString &answer : { QStringLiteral("one half"), QStringLiteral("two thirds"),
             QStringLiteral("three quarters"), QStringLiteral("%1 sixths").arg(n % 5 + 1) })
        answers.push_back(text(answer, 48, false, ink));
    choices->setBulletsFromDataSourceRandomlyChoose(answers, false);
    choices->setContainsUserData(true);
    choices->setBulletType(TGBulletedText::UppercaseAlpha);
    add(*slide, std::move(choices));
    return slide;
}

// An activity of questions of three slides each, as document data.
inline QByteArray quizDocumentData(int slideCount)
{
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("Activity"));
    // The ID is fixed, so documents of different lengths all carry the same one.
    root->setAttributeWithStringValue(QStringLiteral("ID"), QStringLiteral("4F2A9C1E-0000-4000-8000-00000000A11C"));
    TGXMLElement *questions = root->createAndAddChildNamed(QStringLiteral("Questions"));
    TGXMLElement *slides = nullptr;
    for (int n = 0; n < slideCount; ++n) {
        // The first pass, n = 0, always opens a question, so slides is set before it is used.
        // Seven slides give three questions, of three, three and one; a count of 0 leaves
        // Questions empty.
        if (n % 3 == 0) {
            TGXMLElement *question = questions->createAndAddChildNamedWithAttributes(
                QStringLiteral("Question"), { { QStringLiteral("ID"), QString::number(n / 3 + 1) } });
            slides = question->createAndAddChildNamed(QStringLiteral("Slides"));
        }
        // The slide lives only for this statement; its element passes to the tree.
        slides->appendChild(quizSlide(n)->slideElement());
    }
    // The root moves into a temporary document, which goes away once the bytes are made, and the
    // questions and slides pointers lose their targets with it.
    return TGXMLDocument(std::move(root)).XMLData();
}

// The Slide elements of a quiz document, in order.
inline QList<const TGXMLElement *> slideElements(const TGXMLDocument &document)
{
    QList<const TGXMLElement *> elements;
    const TGXMLElement *questions
        = document.rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false);
    // A document without Questions gives an empty list, and a question without Slides is passed
    // over.
    if (!questions)
        return elements;
    for (const TGXMLElement *question : questions->childElements()) {
        const TGXMLElement *slides = question->firstChildElementNamedRecursiveSearch(QStringLiteral("Slides"), false);
        if (!slides)
            continue;
        // Child elements are taken whatever their name.
        for (const TGXMLElement *slide : slides->childElements())
            elements.append(slide);
    }
    return elements;
}

} // namespace quiz
