/*
 * Converts between an activity's questions and a markup document, in both directions. Writing
 * walks the question elements of an activity and builds a ClassDataSet tree with one QuestionList;
 * reading takes such a list and fills a Markup with the activity's details and its questions. The
 * two sides share element and attribute names, so a name changed in one must be changed in the
 * other.
 */
#include "Archivist/results/Markup.h"

#include "Archivist/TGArchivistLog.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Toolbelt/TGXMLElement.h"

#include <QLocale>

Markup::Markup()
{
    setClassID(MarkupClassID);
    setClassName(MarkupClassName);
}

// Delegates first so that the class ID and name are set even if the document has no question list.
Markup::Markup(const TGXMLDocument &markupDocument)
    : Markup()
{
    implementMarkupDocument(markupDocument);
}

// Day and month names follow the default locale, and the day is padded with a space to two places:
// in English, 5 March 2024 gives "Tuesday, March  5, 2024".
QString Markup::markupDateString(const QDateTime &date)
{
    const QLocale locale;
    const QDate day = date.date();
    return QStringLiteral("%1, %2 %3, %4")
        .arg(locale.dayName(day.dayOfWeek(), QLocale::LongFormat), locale.monthName(day.month(), QLocale::LongFormat))
        .arg(day.day(), 2, 10, QLatin1Char(' '))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

// Math answers are decoded before the whitespace is collapsed, so line breaks that come out of
// decoding are removed too. An answer left empty becomes "None".
QString Markup::markupAnswerText(const QString &answerString, int questionType)
{
    QString text = answerString;
    if (questionType == TGQuestionTypeDefines::Math)
        text = TGResultsQuestion::decodedMathAnswer(text);
    // Results files hold answers on one line.
    text = text.simplified();
    return text.isEmpty() ? QStringLiteral("None") : text;
}

std::unique_ptr<TGXMLDocument> Markup::markupDocumentForActivity(const TGActivity &activity)
{
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("ClassDataSet"));
    root->setAttributesAsDictionary({ { QStringLiteral("Date"), markupDateString(QDateTime::currentDateTime()) },
        { QStringLiteral("Version"), QStringLiteral("1.0.0.0") } });
    TGXMLElement *list = root->createAndAddChildNamedWithAttributes(QStringLiteral("QuestionList"),
        { { QStringLiteral("ActivityID"), activity.activityID() }, { QStringLiteral("ActivityName"), activity.title() },
            { QStringLiteral("TestNumber"), activity.testNumberString() } });
    // Two counters run side by side: every element gets a slide number, but only those with a
    // question type use up an ID. Types None, Math, None, Math give slides 1, 2, 3, 4 and IDs 0,
    // 1, 0, 2.
    quint32 number = 0;
    int slideNumber = 0;
    for (const auto &element : TGActivityFileManager::questionElementsForActivity(activity)) {
        ++slideNumber;
        const QString typeString = element->stringValueOfAttributeForName(QStringLiteral("Type"));
        const int type = TGQuestionTypeDefines::questionTypeForString(typeString);
        const quint32 id = type == TGQuestionTypeDefines::None ? 0 : ++number;
        // Points that are missing or not a whole number are written as 0.
        TGXMLElement *question = list->createAndAddChildNamedWithAttributes(QStringLiteral("Question"),
            { { QStringLiteral("ID"), QString::number(id) },
                { QStringLiteral("SlideNumber"), QString::number(slideNumber) },
                { QStringLiteral("Points"),
                    QString::number(
                        element->stringValueOfAttributeForName(QStringLiteral("Points")).trimmed().toInt()) },
                { QStringLiteral("Type"), TGQuestionTypeDefines::stringForQuestionType(type) } });
        const TGXMLElement *answers = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Answers"), false);
        QString answerString;
        // Without an Answers element the string stays empty, and the Answer child below then reads
        // "None".
        if (answers) {
            const TGAnswer answer(*answers);
            if (answer.advancedAnswer())
                question->appendChild(answer.advancedAnswer()->advancedAnswerElement());
            answerString = answer.answerString();
        }
        question->createAndAddChildNamedWithStringValue(QStringLiteral("Answer"), markupAnswerText(answerString, type));
    }
    return std::make_unique<TGXMLDocument>(std::move(root));
}

// Returns null, after logging the error, only when the document can't be loaded. A file that loads
// but has no QuestionList still gives a Markup, with its path set and no questions added.
std::unique_ptr<Markup> Markup::markupWithPath(const QString &path)
{
    QString error;
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document) {
        qCWarning(lcArchivist).noquote() << error;
        return nullptr;
    }
    auto markup = std::make_unique<Markup>(*document);
    markup->setPath(path);
    return markup;
}

void Markup::implementMarkupDocument(const TGXMLDocument &markupDocument)
{
    const TGXMLElement *root = markupDocument.rootElement();
    const TGXMLElement *list
        = root ? root->firstChildElementNamedRecursiveSearch(QStringLiteral("QuestionList"), false) : nullptr;
    // Leaves the object as it was when there is no root or no list.
    if (!list)
        return;
    setActivityID(list->stringValueOfAttributeForName(QStringLiteral("ActivityID")));
    // A missing or unreadable test number is read as 0.
    setTestNumber(list->stringValueOfAttributeForName(QStringLiteral("TestNumber")).trimmed().toUInt());
    setActivityName(list->stringValueOfAttributeForName(QStringLiteral("ActivityName")));
    // Questions are appended without clearing m_questions, so a second call on the same object
    // would add to the first list.
    for (const TGXMLElement *question : list->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false))
        m_questions.push_back(TGResultsQuestion::questionForTGRQuestionElementIsSpontaneous(*question, false));
}
