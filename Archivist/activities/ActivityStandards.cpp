/*
 * Reads, links and detaches the Standards and Categories elements that the questions of an
 * activity carry. The readers hand out copies or collections built from them, taken from the
 * stored activity or from a question list the caller already has. Functions that change an
 * activity load its questions, alter them in memory and write the list back as the last step, so a
 * return before that step leaves the store as it was. Detaching is one shared routine for both
 * kinds, which differ only in their element names.
 */
#include "Archivist/activities/ActivityStandards.h"

#include "Archivist/TGArchivistLog.h"
#include "Benchmarks/CategoriesController.h"
#include "Benchmarks/StandardsController.h"
#include "Benchmarks/TGQuestionCategoriesCollection.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QSet>

namespace {

// Both kinds have the same three levels: a container directly below the question, file elements
// inside it, and entries inside those whose text is the ID. The names have to match the stored
// XML.
const QString kStandards = QStringLiteral("Standards");
const QString kStandardsFile = QStringLiteral("StandardsFile");
const QString kStandard = QStringLiteral("Standard");
const QString kCategories = QStringLiteral("Categories");
const QString kCategoryFile = QStringLiteral("CategoryFile");
const QString kCategory = QStringLiteral("Category");

quint32 questionIDOf(const TGXMLElement &question)
{
    // Text that is not a number gives 0, so looking for ID 0 also finds a question without a
    // usable ID.
    return question.stringValueOfAttributeForName(QStringLiteral("ID")).toUInt();
}

// Returns a pointer into the given list, valid only while the list keeps that question. If an ID
// occurs twice the first question wins; null means there is none.
TGXMLElement *questionWithID(const std::vector<std::unique_ptr<TGXMLElement>> &questions, quint32 questionID)
{
    for (const auto &question : questions) {
        if (questionIDOf(*question) == questionID)
            return question.get();
    }
    return nullptr;
}

std::vector<std::unique_ptr<TGXMLElement>> childrenForQuestionIDs(
    const std::vector<std::unique_ptr<TGXMLElement>> &questions, const QList<quint32> &questionIDs, const QString &name)
{
    // The result follows the order of the questions, not of the IDs, and a repeated ID counts
    // once. For questions 1, 2, 3 and the IDs 3, 1, 3 it holds the element of 1, then that of 3.
    // Questions without the element add nothing, so the places in the result do not line up with
    // the IDs.
    const QSet<quint32> wanted(questionIDs.cbegin(), questionIDs.cend());
    std::vector<std::unique_ptr<TGXMLElement>> elements;
    for (const auto &question : questions) {
        if (!wanted.contains(questionIDOf(*question)))
            continue;
        // Only a direct child of the question counts here, and it is copied so that the result
        // does not depend on the question list.
        if (const TGXMLElement *child = question->firstChildElementNamedRecursiveSearch(name, false))
            elements.push_back(child->copy());
    }
    return elements;
}

using Merge = void (*)(const TGXMLElement &, TGXMLElement &);

void linkInto(TGXMLElement &question, const TGXMLElement &linked, const QString &name, Merge merge)
{
    // An element already present is handed to the merge function, which works on it in place.
    // Otherwise the question gets its own copy, because the same linked element may go into many
    // questions.
    if (TGXMLElement *present = question.firstChildElementNamedRecursiveSearch(name, false))
        merge(linked, *present);
    else
        question.appendChild(linked.copy());
}

// Removes each ID's first entry still in the document below the question's container, then the
// files and the container left empty. A misplaced entry stops the walk before anything changes.
ActivityStandards::DetachResult detach(const QStringList &ids, TGXMLElement &question, const QString &containerName,
    const QString &fileName, const QString &entryName)
{
    TGXMLElement *container = question.firstChildElementNamedRecursiveSearch(containerName, false);
    if (!container)
        return ActivityStandards::DetachResult::Unchanged;
    // Collected at any depth, so that an entry in the wrong place is found and reported by the
    // checks below rather than overlooked.
    const QList<TGXMLElement *> entries = container->childElementsNamedRecursiveSearch(entryName, true);
    for (const TGXMLElement *entry : entries) {
        const TGXMLElement *file = entry->parent();
        if (!file || file->name() != fileName) {
            qCWarning(lcArchivist).noquote() << QStringLiteral("Did not find %1 node.").arg(fileName);
            return ActivityStandards::DetachResult::Malformed;
        }
        if (!file->parent() || file->parent()->name() != containerName) {
            qCWarning(lcArchivist).noquote() << QStringLiteral("Did not find %1 node.").arg(containerName);
            return ActivityStandards::DetachResult::Malformed;
        }
    }
    // Entries that are gone, either taken out themselves or lost with their file. The list above
    // still holds their addresses.
    QSet<const TGXMLElement *> removed;
    bool changed = false;
    // One entry goes per listed ID. With the entries 5, 5, 7, the list "5" removes only the first
    // 5, while "5", "5" removes both; an ID that matches nothing is passed over.
    for (const QString &id : ids) {
        for (TGXMLElement *entry : entries) {
            // The test for removed entries has to come first: such an entry may already be
            // destroyed, so its address can be compared but its text must not be read.
            if (removed.contains(entry) || entry->stringValue().trimmed() != id)
                continue;
            removed.insert(entry);
            // The parent is fetched before the entry is taken out, since the entry must not be
            // used after that.
            TGXMLElement *file = entry->parent();
            file->takeChild(entry);
            changed = true;
            if (file->childElementsNamedRecursiveSearch(entryName, false).isEmpty()) {
                // Removing the file removes what else it held; note its entries as gone.
                for (const TGXMLElement *other : file->childElementsNamedRecursiveSearch(entryName, true))
                    removed.insert(other);
                container->takeChild(file);
            }
            break;
        }
    }
    // Any remaining child element keeps the container, not just a file. A container that was empty
    // from the start stays, as nothing was changed.
    if (changed && container->childElements().isEmpty())
        question.takeChild(container);
    return changed ? ActivityStandards::DetachResult::Removed : ActivityStandards::DetachResult::Unchanged;
}

} // namespace

std::unique_ptr<TGXMLElement> ActivityStandards::standardsElementForQuestionID(
    const TGActivity &activity, quint32 questionID)
{
    const auto question = TGActivityFileManager::questionElementWithIDFromActivity(questionID, activity);
    const TGXMLElement *standards
        = question ? question->firstChildElementNamedRecursiveSearch(kStandards, false) : nullptr;
    // Null means either that the question was not found or that it has no standards. Otherwise the
    // caller owns the copy, and changing it does not touch the store.
    return standards ? standards->copy() : nullptr;
}

std::unique_ptr<TGXMLElement> ActivityStandards::categoriesElementForQuestionID(
    const TGActivity &activity, quint32 questionID)
{
    const auto question = TGActivityFileManager::questionElementWithIDFromActivity(questionID, activity);
    const TGXMLElement *categories
        = question ? question->firstChildElementNamedRecursiveSearch(kCategories, false) : nullptr;
    return categories ? categories->copy() : nullptr;
}

std::vector<std::unique_ptr<TGXMLElement>> ActivityStandards::standardsElementsForQuestionIDs(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs)
{
    return childrenForQuestionIDs(questionElements, questionIDs, kStandards);
}

std::vector<std::unique_ptr<TGXMLElement>> ActivityStandards::categoriesElementsForQuestionIDs(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs)
{
    return childrenForQuestionIDs(questionElements, questionIDs, kCategories);
}

std::vector<std::shared_ptr<TGQuestionStandardsCollection>> ActivityStandards::standardsForSlideIDs(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs,
    const std::atomic_bool *cancelled)
{
    std::vector<std::shared_ptr<TGQuestionStandardsCollection>> collections;
    for (const auto &element : standardsElementsForQuestionIDs(questionElements, questionIDs)) {
        // Checked before each collection is built. A cancelled call returns what it has so far, so
        // the caller has to look at the flag itself to know whether the result is complete. A null
        // flag means the call cannot be cancelled.
        if (cancelled && cancelled->load())
            break;
        collections.push_back(
            TGQuestionStandardsCollection::createQuestionStandardsCollectionForStandardsElement(element.get()));
    }
    return collections;
}

std::vector<std::shared_ptr<TGQuestionCategoriesCollection>> ActivityStandards::categoriesForSlideIDs(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QList<quint32> &questionIDs,
    const std::atomic_bool *cancelled)
{
    std::vector<std::shared_ptr<TGQuestionCategoriesCollection>> collections;
    for (const auto &element : categoriesElementsForQuestionIDs(questionElements, questionIDs)) {
        // As with the standards, cancelling ends the loop early and leaves a partial result.
        if (cancelled && cancelled->load())
            break;
        collections.push_back(
            TGQuestionCategoriesCollection::createQuestionCategoriesCollectionForCategoriesElement(element.get()));
    }
    return collections;
}

bool ActivityStandards::applyLinkedStandardsToAllQuestions(const TGActivity &activity, const TGXMLElement &standards)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    for (const auto &question : questions)
        linkInto(*question, standards, kStandards, &StandardsController::mergeStandardsElementIntoStandardsElement);
    // The list is written once, after all questions are done, and the result is that of the write.
    return TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}

bool ActivityStandards::applyLinkedCategoriesToAllQuestions(const TGActivity &activity, const TGXMLElement &categories)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    // Categories already present are merged with the new ones here, unlike in
    // applyLinkedCategoriesToQuestionWithID, which replaces them.
    for (const auto &question : questions)
        linkInto(
            *question, categories, kCategories, &CategoriesController::mergeCategoriesElementIntoCategoriesElement);
    return TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}

bool ActivityStandards::applyLinkedStandardsToQuestionWithID(
    const TGActivity &activity, const TGXMLElement &standards, quint32 questionID)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    TGXMLElement *question = questionWithID(questions, questionID);
    // An unknown ID ends the call before anything is written.
    if (!question)
        return false;
    linkInto(*question, standards, kStandards, &StandardsController::mergeStandardsElementIntoStandardsElement);
    return TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}

bool ActivityStandards::applyLinkedCategoriesToQuestionWithID(
    const TGActivity &activity, const TGXMLElement &categories, quint32 questionID)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    TGXMLElement *question = questionWithID(questions, questionID);
    if (!question)
        return false;
    // The present element is replaced, not merged, so categories missing from the new element are
    // gone afterwards. Its place is looked up before it is taken out, so that the new one goes
    // into the same slot among the question's children.
    if (TGXMLElement *present = question->firstChildElementNamedRecursiveSearch(kCategories, false)) {
        const int at = question->indexOfChild(present);
        question->takeChild(present);
        question->insertChild(categories.copy(), at);
    } else {
        question->appendChild(categories.copy());
    }
    return TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}

ActivityStandards::DetachResult ActivityStandards::detachLinkedStandardsFromQuestionElement(
    const QStringList &standardIDs, TGXMLElement &question)
{
    return detach(standardIDs, question, kStandards, kStandardsFile, kStandard);
}

ActivityStandards::DetachResult ActivityStandards::detachLinkedCategoriesFromQuestionElement(
    const QStringList &categoryIDs, TGXMLElement &question)
{
    return detach(categoryIDs, question, kCategories, kCategoryFile, kCategory);
}

bool ActivityStandards::detachLinkedStandardsFromAllQuestions(
    const TGActivity &activity, const QStringList &standardIDs)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    bool changed = false;
    for (const auto &question : questions) {
        const DetachResult result = detachLinkedStandardsFromQuestionElement(standardIDs, *question);
        // One misplaced entry gives up the whole run. Questions handled before it were changed
        // only in memory, and as the write is never reached, the store keeps them all as they
        // were.
        if (result == DetachResult::Malformed)
            return false;
        changed = changed || result == DetachResult::Removed;
    }
    // If nothing was removed the write is skipped and the result is false, so false can mean that
    // there was nothing to do as well as that something failed.
    return changed && TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}

bool ActivityStandards::detachLinkedStandardsToQuestionWithID(
    const TGActivity &activity, const QStringList &standardIDs, quint32 questionID)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    TGXMLElement *question = questionWithID(questions, questionID);
    // Only an actual removal leads to a write. An unknown question, a misplaced entry and an ID
    // that is not linked all give false.
    if (!question || detachLinkedStandardsFromQuestionElement(standardIDs, *question) != DetachResult::Removed)
        return false;
    return TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}

bool ActivityStandards::detachLinkedCategoriesToQuestionWithID(
    const TGActivity &activity, const QStringList &categoryIDs, quint32 questionID)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    TGXMLElement *question = questionWithID(questions, questionID);
    // Unlike the standards version, this stops only for a missing question or a misplaced entry.
    // When no ID matched, the result is that of the write.
    if (!question || detachLinkedCategoriesFromQuestionElement(categoryIDs, *question) == DetachResult::Malformed)
        return false;
    // Written back whether or not anything was removed.
    return TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}

bool ActivityStandards::removeStandardsFromStandardsFile(const TGActivity &activity, const QString &standardsFile)
{
    auto questions = TGActivityFileManager::questionElementsForActivity(activity);
    for (const auto &question : questions) {
        TGXMLElement *standards = question->firstChildElementNamedRecursiveSearch(kStandards, false);
        if (!standards)
            continue;
        for (TGXMLElement *file : standards->childElements()) {
            // The file is matched by its Name attribute without regard to case, so "Math.xml" also
            // removes "math.xml".
            if (file->stringValueOfAttributeForName(QStringLiteral("Name")).compare(standardsFile, Qt::CaseInsensitive)
                == 0) {
                standards->takeChild(file);
                // At most one file goes per question. Leaving the loop here also means that it
                // does not go on over children that have just changed.
                break;
            }
        }
        // This also removes a container that was already empty before the call.
        if (standards->childElements().isEmpty())
            question->takeChild(standards);
    }
    // Written even if no question had the file, so true means that the write succeeded, not that
    // something was removed.
    return TGActivityFileManager::updateQuestionElementsForActivity(questions, activity);
}
