/*
 * Holds a presentation's questions in an ordered vector that owns them, and finds them by a linear
 * search over their IDs. The functions that add, insert or replace ignore a null question, so the
 * search can dereference each entry unchecked. Lookups hand out borrowed pointers, which end with
 * the question they point to.
 */
#include "Draftboard/presentation/remote/TGPresentation.h"

#include "Draftboard/presentation/remote/TGPosedQuestion.h"

#include <algorithm>

TGPresentation::TGPresentation(quint32 testNumber, const QString &activityName, const QString &activityID)
    : m_testNumber(testNumber)
    , m_activityName(activityName)
    , m_activityID(activityID)
{
}

TGPresentation::~TGPresentation() = default;

void TGPresentation::addPosedQuestion(std::unique_ptr<TGPosedQuestion> question)
{
    if (question)
        m_posedQuestions.push_back(std::move(question));
}

void TGPresentation::insertPosedQuestionAtIndex(std::unique_ptr<TGPosedQuestion> question, int index)
{
    if (!question)
        return;
    // With three questions, -1 becomes 0 (the front) and 9 becomes 3 (the end).
    index = std::clamp(index, 0, numberOfPosedQuestions());
    m_posedQuestions.insert(m_posedQuestions.begin() + index, std::move(question));
}

void TGPresentation::updatePosedQuestion(std::unique_ptr<TGPosedQuestion> question)
{
    if (!question)
        return;
    const int index = indexOfPosedQuestionWithID(question->questionID());
    if (index < 0) {
        addPosedQuestion(std::move(question));
        return;
    }
    // The count has to be carried over first: the assignment below destroys the old question, and
    // pointers to it with it.
    question->setNumberOfTimesPosed(m_posedQuestions[index]->numberOfTimesPosed());
    m_posedQuestions[index] = std::move(question);
}

TGPosedQuestion *TGPresentation::posedQuestionWithID(quint32 questionID) const
{
    const int index = indexOfPosedQuestionWithID(questionID);
    return index < 0 ? nullptr : m_posedQuestions[index].get();
}

TGPosedQuestion *TGPresentation::posedQuestionAtIndex(int index) const
{
    return index >= 0 && index < numberOfPosedQuestions() ? m_posedQuestions[index].get() : nullptr;
}

int TGPresentation::indexOfPosedQuestionWithID(quint32 questionID) const
{
    // When two questions share an ID, the one nearer the front is found.
    for (int i = 0; i < numberOfPosedQuestions(); ++i) {
        if (m_posedQuestions[i]->questionID() == questionID)
            return i;
    }
    return -1;
}
