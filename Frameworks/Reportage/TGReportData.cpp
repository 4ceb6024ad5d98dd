/*
 * Turns one results file into the numbers a score report shows. The constructor does nearly all
 * the work: it loads the session info and the participant result list, keeps the questions to be
 * scored, then grades each participant's answers against them, filling the participant's score and
 * a tally per question in the same pass. The tallies become percentages afterwards, once all
 * participants have been counted. If either source can't be loaded, the object stays invalid with
 * empty lists.
 */
#include "Reportage/TGReportData.h"

#include "Quizbase/TGQuestionTypeDefines.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsInfo.h"
#include "Scorebook/TGResultsQuestion.h"
#include "Toolbelt/TGXMLElement.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Rounds to the nearest whole percent, halves away from zero: 1 of 8 is 12.5 and gives 13. A whole
// of 0 gives 0, so a session without questions or participants never divides by zero.
int percent(int part, int whole)
{
    return whole > 0 ? int(std::lround(100.0 * part / whole)) : 0;
}

// Matches by question ID, not by position, so a participant's list may be in another order or lack
// questions. With duplicate IDs the first one counts; no match gives a null string.
QString answerOfParticipant(const TGXMLElement &participant, quint32 questionID)
{
    const TGXMLElement *questions
        = participant.firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false);
    if (!questions)
        return QString();
    for (const TGXMLElement *question :
        questions->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false)) {
        if (question->stringValueOfAttributeForName(QStringLiteral("ID")).trimmed().toUInt() == questionID)
            return question->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Answer"), false);
    }
    return QString();
}

} // namespace

TGReportData::TGReportData(const QString &resultsFilePath)
    : m_path(resultsFilePath)
{
    const std::unique_ptr<TGResultsInfo> info = TGResultsInfo::resultsInfoForResultsFilePath(resultsFilePath);
    const std::unique_ptr<TGXMLDocument> document
        = TGResultsFileManager::participantResultListDocumentAtPath(resultsFilePath);
    if (!info || !document)
        return;
    m_valid = true;
    m_activityName = info->activityName();
    m_className = info->className();
    m_dateTaken = info->dateTaken();

    const TGXMLElement *root = document->rootElement();
    std::vector<std::unique_ptr<TGResultsQuestion>> questions;
    if (const TGXMLElement *list = root->firstChildElementNamedRecursiveSearch(QStringLiteral("QuestionList"), false)) {
        for (const TGXMLElement *element : list->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false)) {
            auto question = TGResultsQuestion::questionForTGRQuestionElementIsSpontaneous(*element, false);
            // Entries dropped here take no part in the numbering or the totals: with an attendance
            // question between two scored ones, those two become Q1 and Q2.
            if (question->questionType() != TGQuestionTypeDefines::None
                && question->questionType() != TGQuestionTypeDefines::Attendance)
                questions.push_back(std::move(question));
        }
    }
    const QList<TGXMLElement *> participants
        = root->childElementsNamedRecursiveSearch(QStringLiteral("Participant"), false);
    // Runs parallel to questions: entry i counts the participants whose answer to questions[i] was
    // marked correct.
    QList<int> correctPerQuestion(int(questions.size()), 0);
    for (const TGXMLElement *participant : participants) {
        TGReportParticipantScore score;
        score.participantID
            = participant->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ParticipantID"), false);
        score.name = QStringList { participant->stringValueOfFirstChildElementNamedRecursiveSearch(
                                       QStringLiteral("FirstName"), false),
            participant->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("LastName"), false) }
                         .join(QLatin1Char(' '))
                         .trimmed();
        for (int i = 0; i < int(questions.size()); ++i) {
            if (questions[i]->gradeAnswer(answerOfParticipant(*participant, questions[i]->questionID()))
                == TGAnswerMark::Correct) {
                ++score.correct;
                ++correctPerQuestion[i];
            }
        }
        // Divides by all kept questions, not just the answered ones: 3 correct of 4 gives 75.
        score.percentCorrect = percent(score.correct, int(questions.size()));
        m_participantScores << score;
    }
    for (int i = 0; i < int(questions.size()); ++i) {
        TGReportQuestionScore score;
        score.label = QStringLiteral("Q%1").arg(i + 1);
        score.correctAnswer = questions[i]->correctAnswerText();
        score.percentCorrect = percent(correctPerQuestion[i], int(participants.size()));
        m_questionScores << score;
    }
}

int TGReportData::classAverage() const
{
    if (m_participantScores.isEmpty())
        return 0;
    double sum = 0;
    for (const TGReportParticipantScore &score : m_participantScores)
        sum += score.percentCorrect;
    // Averages percentages that are already rounded. The sum is a double to keep the fraction: 33,
    // 67 and 67 give 55.67, so 56, where integer division would give 55.
    return int(std::lround(sum / m_participantScores.size()));
}
