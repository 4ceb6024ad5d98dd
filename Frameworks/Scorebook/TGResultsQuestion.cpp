/*
 * Reads one question element and grades participants' answers against it. The factory fills the
 * fields once, and they do not change afterwards; gradeAnswer settles an empty answer, a question
 * without a correct answer and a plain text answer itself, and passes the rest to
 * advancedAnswerAccepts. correctAnswerText supplies the text for callers and also decides whether
 * a correct answer exists, so a change to it changes grading too.
 */
#include "Scorebook/TGResultsQuestion.h"

#include "Quizbase/TGQuestionTypeDefines.h"
#include "Toolbelt/TGXMLElement.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

const QString kNone = QStringLiteral("None");

QString advancedAnswerText(const TGXMLElement &advancedAnswer)
{
    const TGXMLElement *data
        = advancedAnswer.firstChildElementNamedRecursiveSearch(QStringLiteral("AnswerData"), false);
    return data ? data->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Answer"), false) : QString();
}

QString normalised(const QString &text)
{
    return text.simplified();
}

} // namespace

// Defined here because destroying the unique_ptr needs the complete TGXMLElement, which the header
// only declares.
TGResultsQuestion::~TGResultsQuestion() = default;

std::unique_ptr<TGResultsQuestion> TGResultsQuestion::questionForTGRQuestionElementIsSpontaneous(
    const TGXMLElement &questionElement, bool isSpontaneous)
{
    std::unique_ptr<TGResultsQuestion> question(new TGResultsQuestion);
    question->m_questionID = questionElement.stringValueOfAttributeForName(QStringLiteral("ID")).trimmed().toUInt();
    question->m_questionType = TGQuestionTypeDefines::questionTypeForString(
        questionElement.stringValueOfAttributeForName(QStringLiteral("Type")));
    // The answer fields stay empty, so gradeAnswer marks any non-empty answer Correct.
    if (isSpontaneous)
        return question;
    if (const TGXMLElement *answer
        = questionElement.firstChildElementNamedRecursiveSearch(QStringLiteral("Answer"), false)) {
        const QString text = answer->stringValue();
        // Trimming is for this test only; the text is stored with its spaces, and without an
        // advanced answer a given answer must match it exactly.
        if (text.trimmed() != kNone)
            question->m_answerString = text;
    }
    // Copied so that the question can outlive the document it was read from.
    if (const TGXMLElement *advanced
        = questionElement.firstChildElementNamedRecursiveSearch(QStringLiteral("AdvancedAnswer"), false))
        question->m_advancedAnswer = advanced->copy();
    return question;
}

QString TGResultsQuestion::advancedAnswerType() const
{
    return m_advancedAnswer ? m_advancedAnswer->stringValueOfAttributeForName(QStringLiteral("Type")) : QString();
}

QString TGResultsQuestion::correctAnswerText() const
{
    if (m_advancedAnswer) {
        if (m_questionType == TGQuestionTypeDefines::Numeric
            && advancedAnswerType().compare(QLatin1String("NumericRange"), Qt::CaseInsensitive) == 0)
            return advancedAnswerText(*m_advancedAnswer);
        if (m_questionType == TGQuestionTypeDefines::Math)
            return decodedMathAnswer(advancedAnswerText(*m_advancedAnswer));
    }
    return m_answerString.isNull() ? QString(QLatin1String("")) : m_answerString;
}

QString TGResultsQuestion::decodedMathAnswer(const QString &base64)
{
    const QByteArray bytes = base64.trimmed().toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    // "eD0x" decodes to "x=1", while "x + 1" has characters outside the Base64 alphabet and comes
    // back unchanged.
    if (!decoded || bytes.isEmpty())
        return base64;
    return QString::fromUtf8(*decoded);
}

bool TGResultsQuestion::advancedAnswerAccepts(const QString &givenAnswer) const
{
    // Needs m_advancedAnswer to be set; gradeAnswer checks that before calling.
    const QString type = advancedAnswerType();
    if (type.compare(QLatin1String("NumericRange"), Qt::CaseInsensitive) == 0) {
        // "low-high"; a minus sign may lead either end.
        static const QRegularExpression range(
            QStringLiteral("^\\s*(-?[0-9]*\\.?[0-9]+)\\s*(?:-|to)\\s*(-?[0-9]*\\.?[0-9]+)\\s*$"));
        // "-5--2" gives the ends -5 and -2, and "2 to 4" gives 2 and 4.
        const QRegularExpressionMatch match = range.match(advancedAnswerText(*m_advancedAnswer));
        bool ok = false;
        const double value = givenAnswer.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        if (!match.hasMatch()) {
            // The text may be a single number instead of a range: "4" accepts "4.0". qFuzzyCompare
            // works on relative differences, which are no use against 0, hence the added 1.
            const double only = advancedAnswerText(*m_advancedAnswer).trimmed().toDouble(&ok);
            return ok && qFuzzyCompare(only + 1.0, value + 1.0);
        }
        const double low = match.captured(1).toDouble();
        const double high = match.captured(2).toDouble();
        // Both ends count, and reversed ends are put in order: "5-3" accepts 3 to 5.
        return value >= qMin(low, high) && value <= qMax(low, high);
    }
    if (m_questionType == TGQuestionTypeDefines::Math
        || type.compare(QLatin1String("Math"), Qt::CaseInsensitive) == 0) {
        // Participants' math answers are stored with entities escaped.
        const QString given = QTextDocumentFragment::fromHtml(givenAnswer).toPlainText();
        // Case counts here, unlike in the comparison of answer texts below.
        return normalised(given) == normalised(correctAnswerText());
    }
    const TGXMLElement *data
        = m_advancedAnswer->firstChildElementNamedRecursiveSearch(QStringLiteral("AnswerData"), false);
    // Without AnswerData the plain Answer text decides, compared exactly.
    if (!data)
        return givenAnswer == m_answerString;
    // One matching text is enough; case and extra spaces are ignored, so " new  york" matches "New
    // York".
    for (const TGXMLElement *answer : data->childElementsNamedRecursiveSearch(QStringLiteral("Answer"), false)) {
        if (normalised(answer->stringValue()).compare(normalised(givenAnswer), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TGAnswerMark TGResultsQuestion::gradeAnswer(const QString &givenAnswer) const
{
    if (givenAnswer.isEmpty())
        return TGAnswerMark::NotMarked;
    if (!hasCorrectAnswer())
        return TGAnswerMark::Correct;
    if (!m_advancedAnswer)
        return givenAnswer == m_answerString ? TGAnswerMark::Correct : TGAnswerMark::Incorrect;
    return advancedAnswerAccepts(givenAnswer) ? TGAnswerMark::Correct : TGAnswerMark::Incorrect;
}
