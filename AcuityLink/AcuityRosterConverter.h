#pragma once

#include <memory>

class TGActivity;
class TGClass;
class TGParticipantList;
class TGSelfPacedQuestion;
class ns1__questionInfoVO;
class ns1__testSessionInfoVO;

// Turns the roster the service answers for the ticked assignments into what the host works
// with: the participant list of the roster's students and the answer key of its questions.
// Pure conversion: it reads the roster's value objects and makes new model objects.
class AcuityRosterConverter
{
public:
    // Participant lists made from rosters are of this type; their participants attend.
    static constexpr int RosterListType = 0;
    static constexpr int AttendingParticipant = 1;
    // A roster's questions make an answer key.
    static constexpr int AnswerKeyActivityType = 2;

    // The roster's students as participants numbered as remotes from 1, all logged in, in a
    // list titled "Acuity_<class name>_<roster's test ID>".
    static std::unique_ptr<TGParticipantList> participantListForTestInfoAndClass(
        const ns1__testSessionInfoVO *testInfo, const TGClass *schoolClass);
    // A new untitled answer key of the roster's questions.
    static std::unique_ptr<TGActivity> activityForTestInfo(const ns1__testSessionInfoVO *testInfo);
    static std::unique_ptr<TGSelfPacedQuestion> questionFromQuestionInfo(const ns1__questionInfoVO *questionInfo);
    // 2 to 6 choices give the multiple-choice types A-B to A-F; any other count A-D.
    static int questionTypeForNumberOfChoices(unsigned int numberOfChoices);
};
