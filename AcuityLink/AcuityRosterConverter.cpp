/*
 * Two independent conversions start from the same roster object: one walks its student list into a
 * participant list, the other walks its question list into an answer key. The question pass hands
 * an entry to questionFromQuestionInfo, which takes the question type from
 * questionTypeForNumberOfChoices. Nothing is stored between calls, so the two can run in either
 * order, and the caller owns what comes back. A null roster still yields an object: a titled list
 * without participants, or an activity without questions.
 */
#include "AcuityLink/AcuityRosterConverter.h"

#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuitySoapText.h"
#include "AcuityLink/TGClass.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Quizbase/TGSelfPacedQuestion.h"
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantList.h"
#include "Toolbelt/TGXMLElement.h"

#include "soapStub.h"

using AcuitySoapText::text;

std::unique_ptr<TGParticipantList> AcuityRosterConverter::participantListForTestInfoAndClass(
    const ns1__testSessionInfoVO *testInfo, const TGClass *schoolClass)
{
    auto list = std::make_unique<TGParticipantList>(RosterListType);
    // The three values are filled in by a single arg() call, so a class name that itself contains
    // "%2" stays as it is instead of being replaced in a later pass.
    list->setTitle(QStringLiteral("%1%2_%3").arg(AcuityOnlineService::ResultsFilePrefix,
        schoolClass ? schoolClass->name() : QString(QLatin1String("")), text(testInfo ? testInfo->testId : nullptr)));
    if (!testInfo)
        return list;
    const TGXMLElement emptyElement(TGParticipant::ParticipantElementName);
    quint16 remoteID = 0;
    for (const ns1__studentInfoVO *student : testInfo->studentList) {
        // Null entries are skipped before the counter moves, so remote numbers have no gaps:
        // student, null, student gives remotes 1 and 2.
        if (!student)
            continue;
        auto participant = std::make_unique<TGParticipant>(emptyElement);
        participant->setParticipantID(text(student->studentId));
        participant->setFirstName(text(student->firstName));
        participant->setLastName(text(student->lastName));
        participant->setRemoteID(++remoteID);
        participant->setAcuityQueueKey(student->queueKey);
        participant->setAttendance(AttendingParticipant);
        participant->setLoggedIn(true);
        list->addParticipant(std::move(participant));
    }
    return list;
}

std::unique_ptr<TGActivity> AcuityRosterConverter::activityForTestInfo(const ns1__testSessionInfoVO *testInfo)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setActivityType(AnswerKeyActivityType);
    std::vector<std::unique_ptr<TGQuestion>> questions;
    if (testInfo) {
        for (const ns1__questionInfoVO *questionInfo : testInfo->questionList) {
            if (questionInfo)
                questions.push_back(questionFromQuestionInfo(questionInfo));
        }
    }
    activity->setQuestions(std::move(questions));
    return activity;
}

std::unique_ptr<TGSelfPacedQuestion> AcuityRosterConverter::questionFromQuestionInfo(
    const ns1__questionInfoVO *questionInfo)
{
    // The number comes from the service, not from the position in the list, so questions 3 and 7
    // keep those numbers even when they are the first two entries.
    auto question = std::make_unique<TGSelfPacedQuestion>(questionInfo ? quint32(questionInfo->questionNo) : 0);
    const QString correctAnswer = text(questionInfo ? questionInfo->correctAnswer : nullptr);
    if (correctAnswer.isEmpty()) {
        // Nothing to grade against: an ungraded question worth nothing.
        question->setAnswer(std::make_unique<TGAnswer>(QStringLiteral("-")));
        question->setQuestionType(TGQuestionTypeDefines::None);
        question->setPoints(0);
        return question;
    }
    auto answer = std::make_unique<TGAnswer>(correctAnswer);
    auto advancedAnswer = std::make_unique<TGAdvancedAnswer>();
    advancedAnswer->addNewAnswerWithTextPoints(correctAnswer, 1);
    answer->setAdvancedAnswer(std::move(advancedAnswer));
    question->setAnswer(std::move(answer));
    // Reading questionInfo unchecked here depends on the early return above: a null info has to
    // give an empty answer text. The unsigned conversion turns a negative count into a very large
    // one, which then takes the default type like 0, 1 or 7.
    question->setQuestionType(questionTypeForNumberOfChoices(unsigned(questionInfo->noOfChoices)));
    question->setPoints(1);
    return question;
}

int AcuityRosterConverter::questionTypeForNumberOfChoices(unsigned int numberOfChoices)
{
    switch (numberOfChoices) {
    case 2:
        return TGQuestionTypeDefines::MultipleChoiceAB;
    case 3:
        return TGQuestionTypeDefines::MultipleChoiceAC;
    case 4:
        return TGQuestionTypeDefines::MultipleChoiceAD;
    case 5:
        return TGQuestionTypeDefines::MultipleChoiceAE;
    case 6:
        return TGQuestionTypeDefines::MultipleChoiceAF;
    default:
        return TGQuestionTypeDefines::MultipleChoiceAD;
    }
}
