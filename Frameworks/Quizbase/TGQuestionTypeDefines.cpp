/*
 * Answers what is asked about a question type from one constant table, whose rows join the code,
 * the stored word, the title and a set of kind flags. Lookups scan the rows by code or by word,
 * and the kind tests mask the flags of the row found. Row order is also the order of both lists,
 * and so of the type menu. A new type needs an enumerator in the header and a row here.
 */
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QtGlobal>

namespace {

// Each kind is one bit, so a row can combine several: TrueFalse has RightWrong | Boolean, which is
// 1 + 8 = 9.
enum Kind : unsigned {
    RightWrong = 1u << 0,
    Rating = 1u << 1,
    InSequence = 1u << 2,
    Boolean = 1u << 3,
    Choice = 1u << 4,
    Marks = 1u << 5,
};

struct QuestionTypeRow
{
    // Codes have gaps (11 is followed by 32, then 34), so a code can't index the table and has to
    // be searched for.
    int code;
    const char *string; // written in documents: never change one
    const char *title;
    // Zero for types such as Opinion, for which every kind test answers false.
    unsigned kinds;
};

// clang-format off
constexpr QuestionTypeRow kQuestionTypes[] = {
    {TGQuestionTypeDefines::None,             "None",             "No Answer",             0},
    {TGQuestionTypeDefines::MultipleChoiceAB, "MultipleChoiceAB", "Multiple Choice (A-B)", RightWrong | Choice},
    {TGQuestionTypeDefines::MultipleChoiceAC, "MultipleChoiceAC", "Multiple Choice (A-C)", RightWrong | Choice},
    {TGQuestionTypeDefines::MultipleChoiceAD, "MultipleChoiceAD", "Multiple Choice (A-D)", RightWrong | Choice},
    {TGQuestionTypeDefines::MultipleChoiceAE, "MultipleChoiceAE", "Multiple Choice (A-E)", RightWrong | Choice},
    {TGQuestionTypeDefines::MultipleChoiceAF, "MultipleChoiceAF", "Multiple Choice (A-F)", RightWrong | Choice},
    {TGQuestionTypeDefines::TrueFalse,        "TrueFalse",        "True/False",            RightWrong | Boolean},
    {TGQuestionTypeDefines::YesNo,            "YesNo",            "Yes/No",                RightWrong | Boolean},
    {TGQuestionTypeDefines::Numeric,          "Numeric",          "Numeric",               RightWrong},
    {TGQuestionTypeDefines::MultipleMark,     "MultipleMark",     "Multiple Mark",         RightWrong | Marks},
    {TGQuestionTypeDefines::Sequence,         "Sequence",         "Sequence",              RightWrong | InSequence},
    {TGQuestionTypeDefines::RatingScale,      "RatingScale",      "Rating Scale",          Rating},
    {TGQuestionTypeDefines::Opinion,          "Opinion",          "Opinion",               0},
    {TGQuestionTypeDefines::Attendance,       "Attendance",       "Attendance",            0},
    {TGQuestionTypeDefines::Fraction,         "Fraction",         "Fraction",              RightWrong},
    {TGQuestionTypeDefines::TextEntry,        "TextEntry",        "Text Entry",            RightWrong},
    {TGQuestionTypeDefines::Math,             "Math",             "Math",                  RightWrong},
};
// clang-format on

const QuestionTypeRow *rowForCode(int questionType)
{
    for (const QuestionTypeRow &row : kQuestionTypes) {
        if (row.code == questionType)
            return &row;
    }
    // Codes such as 12 or 33 have no row, so callers check for nullptr before they read one.
    return nullptr;
}

bool hasKind(int questionType, unsigned kind)
{
    const QuestionTypeRow *row = rowForCode(questionType);
    // MultipleMark has the flags 1 + 32 = 33: masked with Marks (32) it passes, masked with Choice
    // (16) it gives 0 and fails. An unknown code fails every test.
    return row && (row->kinds & kind);
}

} // namespace

QList<int> TGQuestionTypeDefines::questionTypes()
{
    QList<int> codes;
    for (const QuestionTypeRow &row : kQuestionTypes)
        codes.append(row.code);
    return codes;
}

QStringList TGQuestionTypeDefines::questionTypeStrings()
{
    QStringList strings;
    for (const QuestionTypeRow &row : kQuestionTypes)
        strings.append(QString::fromLatin1(row.string));
    return strings;
}

QString TGQuestionTypeDefines::stringForQuestionType(int questionType)
{
    const QuestionTypeRow *row = rowForCode(questionType);
    return row ? QString::fromLatin1(row->string) : QString();
}

int TGQuestionTypeDefines::questionTypeForString(const QString &string)
{
    // Surrounding spaces and case don't matter: " truefalse " gives 6.
    const QString word = string.trimmed();
    for (const QuestionTypeRow &row : kQuestionTypes) {
        if (word.compare(QLatin1String(row.string), Qt::CaseInsensitive) == 0)
            return row.code;
    }
    // The word "None" gives 0 as well, so only isKnownQuestionTypeString tells it from an unknown
    // word.
    return None;
}

bool TGQuestionTypeDefines::isKnownQuestionTypeString(const QString &string)
{
    // Trimming and comparison must stay the same as in questionTypeForString; otherwise TGQuestion
    // could give a word its code and still keep it as unknown.
    const QString word = string.trimmed();
    for (const QuestionTypeRow &row : kQuestionTypes) {
        if (word.compare(QLatin1String(row.string), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TGQuestionTypeDefines::titleForQuestionType(int questionType)
{
    const QuestionTypeRow *row = rowForCode(questionType);
    return row ? QString::fromLatin1(row->title) : QString();
}

bool TGQuestionTypeDefines::hasRightWrongAnswerForQuestionType(int questionType)
{
    return hasKind(questionType, RightWrong);
}
bool TGQuestionTypeDefines::isRatingScaleForQuestionType(int questionType)
{
    return hasKind(questionType, Rating);
}
bool TGQuestionTypeDefines::isSequenceForQuestionType(int questionType)
{
    return hasKind(questionType, InSequence);
}
bool TGQuestionTypeDefines::isBooleanForQuestionType(int questionType)
{
    return hasKind(questionType, Boolean);
}
bool TGQuestionTypeDefines::isMultipleChoiceForQuestionType(int questionType)
{
    return hasKind(questionType, Choice);
}
// Multiple mark is a kind apart from multiple choice, so code that treats both alike has to ask
// both tests.
bool TGQuestionTypeDefines::isMultipleMarkForQuestionType(int questionType)
{
    return hasKind(questionType, Marks);
}
