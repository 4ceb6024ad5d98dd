#pragma once

#include "Scorebook/TGResultsInfo.h"
#include "Scorebook/TGResultsQuestion.h"

#include <memory>
#include <vector>

class TGActivity;
class TGXMLDocument;

// A markup file: the questions of one activity with their correct answers, laid out like the
// question list of a results file, for marking paper answers by hand.
//
//   <ClassDataSet Date="Monday, May 6, 2024" Version="1.0.0.0">
//       <QuestionList ActivityID="..." ActivityName="Fractions" TestNumber="12">
//           <Question ID="0" SlideNumber="1" Points="0" Type="None"><Answer>None</Answer></Question>
//           <Question ID="1" SlideNumber="2" Points="1" Type="MultipleChoiceAD">
//               <AdvancedAnswer .../>        (only when the answer has one)
//               <Answer>B</Answer>
//           </Question>
//       </QuestionList>
//   </ClassDataSet>
//
// Information slides get ID 0; the other questions are numbered from 1 in order.
class Markup : public TGResultsInfo
{
public:
    static inline const QString MarkupClassID = QStringLiteral("markup");
    static inline const QString MarkupClassName = QStringLiteral("Markup");
    static inline const QString DateFormat = QStringLiteral("dddd, MMMM d, yyyy");

    Markup();
    explicit Markup(const TGXMLDocument &markupDocument);

    // The calendar format "%A, %B %e, %Y" in the current locale: the day is padded with a space.
    static QString markupDateString(const QDateTime &date);
    static std::unique_ptr<TGXMLDocument> markupDocumentForActivity(const TGActivity &activity);
    // nullptr (and the parser's error in the log) when the file can't be read.
    static std::unique_ptr<Markup> markupWithPath(const QString &path);
    // The text a question's correct answer takes in a markup file ("None" when blank).
    static QString markupAnswerText(const QString &answerString, int questionType);

    void implementMarkupDocument(const TGXMLDocument &markupDocument);
    std::unique_ptr<Markup> copy() const { return std::make_unique<Markup>(*this); }

    const std::vector<std::shared_ptr<const TGResultsQuestion>> &questions() const { return m_questions; }

private:
    std::vector<std::shared_ptr<const TGResultsQuestion>> m_questions; // immutable, so copies share them
};
