#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The question types: the integer codes stored with every question, the words written in the
// Question element's Type attribute, the titles the type menu shows, and the kind of each type.
//
// Type 0 is the type without an answer: its questions hold information slides only, are never
// posed and have no posable number. Every test below answers false for it.
class TGQuestionTypeDefines
{
public:
    enum : int {
        None = 0,
        MultipleChoiceAB = 1,
        MultipleChoiceAC = 2,
        MultipleChoiceAD = 3,
        MultipleChoiceAE = 4,
        MultipleChoiceAF = 5,
        TrueFalse = 6,
        YesNo = 7,
        Numeric = 8,
        MultipleMark = 9,
        Sequence = 10,
        RatingScale = 11,
        Opinion = 32,
        Attendance = 34,
        Fraction = 35,
        TextEntry = 36,
        Math = 37,
    };

    // Every known code, in menu order.
    static QList<int> questionTypes();
    // The stored words of questionTypes(), in the same order.
    static QStringList questionTypeStrings();

    // The stored word of a type; null for a code that is not a question type.
    static QString stringForQuestionType(int questionType);
    // The code of a stored word, compared without regard to case; 0 for an unknown word.
    static int questionTypeForString(const QString &string);
    static bool isKnownQuestionTypeString(const QString &string);
    // The title shown to the user; null for an unknown code.
    static QString titleForQuestionType(int questionType);

    static bool hasRightWrongAnswerForQuestionType(int questionType);
    static bool isRatingScaleForQuestionType(int questionType);
    static bool isSequenceForQuestionType(int questionType);
    static bool isBooleanForQuestionType(int questionType);
    static bool isMultipleChoiceForQuestionType(int questionType);
    static bool isMultipleMarkForQuestionType(int questionType);
};
