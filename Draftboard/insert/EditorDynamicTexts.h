#pragma once

#include "Slidework/text/TGDynamicTextObjectProtocol.h"

#include <QList>
#include <QString>

#include <memory>

class LocalQuestion;
class TGQuestionCategoriesCollection;
class TGQuestionStandardsCollection;
class TGXMLElement;

// The editor's answers to dynamic texts: the category text of the focused question (or of the
// first question of the activity that has categories), and the standards text of a state, from
// the standards the activity's questions list. Each category or standard is looked up in the
// file that lists it; names from the questions become file names only as safe file names.
class EditorDynamicTexts : public TGDynamicTextObjectProtocol
{
public:
    QString categoryTextForCurrentSlideSetOrActivity() override;
    QString standardsTextForLocation(const QString &location) override;

    static QString categoryTextForSlideSetOrActivity(const LocalQuestion *question);
    // The categories of the question, or else of the first of the questions that has any.
    static std::unique_ptr<TGQuestionCategoriesCollection> categoriesForQuestionAmongQuestions(
        const TGXMLElement *categoriesElement, const QList<const TGXMLElement *> &categoriesElementsOfQuestions);

    std::unique_ptr<TGQuestionStandardsCollection> standardsForCurrentLocation() const;
    std::unique_ptr<TGQuestionStandardsCollection> standardsForLocation(const QString &location) const;
    std::unique_ptr<TGQuestionStandardsCollection> standardsForLocationStandardsFileName(
        const QString &location, const QString &standardsFileName) const;

    // Which standards apply: those of the named file when there are any; else, unless common
    // core is preferred, the state's; else the state's common core, the national common core
    // and the state's, the first that has standards (the state's even when empty).
    enum class CommonCore { Preferred, NotPreferred };
    static std::unique_ptr<TGQuestionStandardsCollection> standardsOfQuestionsForLocationStandardsFileName(
        const QList<const TGXMLElement *> &standardsElements, const QString &location, const QString &standardsFileName,
        CommonCore commonCore);
    // Common-core files are named "Common Core ..." (national) or "<state> Common Core ..." (a
    // state's), ignoring case.
    static bool isNationalCommonCoreStandardFileName(const QString &fileName);
    static bool isStateCommonCoreStandardFileName(const QString &fileName);
};
