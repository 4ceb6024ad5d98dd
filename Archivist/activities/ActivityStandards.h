#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

class TGActivity;
class TGQuestionCategoriesCollection;
class TGQuestionStandardsCollection;
class TGXMLElement;

// The curriculum standards and question categories linked to an activity's questions: the
// Standards and Categories children of its Question elements, read and changed through the
// activity store, which writes changed questions back into the activity's document.
class ActivityStandards
{
public:
    enum class DetachResult { Unchanged, Removed, Malformed };

    // Queries. The first Standards (Categories) child of a question, not searching deeper.
    static std::unique_ptr<TGXMLElement> standardsElementForQuestionID(const TGActivity &activity, quint32 questionID);
    static std::unique_ptr<TGXMLElement> categoriesElementForQuestionID(const TGActivity &activity, quint32 questionID);
    // Of the questions' elements, skipping questions without one, in question order.
    static std::vector<std::unique_ptr<TGXMLElement>> standardsElementsForQuestionIDs(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs);
    static std::vector<std::unique_ptr<TGXMLElement>> categoriesElementsForQuestionIDs(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs);
    // One collection per question that has standards; stops early, returning what it has, once
    // cancelled is set (the tab's worker runs this on a snapshot of the questions).
    static std::vector<std::shared_ptr<TGQuestionStandardsCollection>> standardsForSlideIDs(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs,
        const std::atomic_bool *cancelled = nullptr);
    static std::vector<std::shared_ptr<TGQuestionCategoriesCollection>> categoriesForSlideIDs(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs,
        const std::atomic_bool *cancelled = nullptr);

    // Linking: standards are merged into what a question holds; a question without any gets a copy.
    static bool applyLinkedStandardsToAllQuestions(const TGActivity &activity, const TGXMLElement &standards);
    static bool applyLinkedCategoriesToAllQuestions(const TGActivity &activity, const TGXMLElement &categories);
    static bool applyLinkedStandardsToQuestionWithID(
        const TGActivity &activity, const TGXMLElement &standards, quint32 questionID);
    // One question's categories are replaced, not merged.
    static bool applyLinkedCategoriesToQuestionWithID(
        const TGActivity &activity, const TGXMLElement &categories, quint32 questionID);

    // Detaching: each ID once; files and the Standards element left empty go too.
    static DetachResult detachLinkedStandardsFromQuestionElement(
        const QStringList &standardIDs, TGXMLElement &question);
    static DetachResult detachLinkedCategoriesFromQuestionElement(
        const QStringList &categoryIDs, TGXMLElement &question);
    static bool detachLinkedStandardsFromAllQuestions(const TGActivity &activity, const QStringList &standardIDs);
    static bool detachLinkedStandardsToQuestionWithID(
        const TGActivity &activity, const QStringList &standardIDs, quint32 questionID);
    static bool detachLinkedCategoriesToQuestionWithID(
        const TGActivity &activity, const QStringList &categoryIDs, quint32 questionID);
    static bool removeStandardsFromStandardsFile(const TGActivity &activity, const QString &standardsFile);
};
