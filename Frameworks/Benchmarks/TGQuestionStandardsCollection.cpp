/*
 * Groups standard IDs by standards file name in the order they are added. Reading an element and
 * merging collections both end in addStandardWithIDFilename, which keeps names and IDs unique, so
 * neither needs its own check for repeats.
 */
#include "Benchmarks/TGQuestionStandardsCollection.h"

#include "Toolbelt/TGXMLElement.h"

std::unique_ptr<TGQuestionStandardsCollection>
TGQuestionStandardsCollection::createQuestionStandardsCollectionForStandardsElement(
    const TGXMLElement *standardsElement)
{
    auto collection = std::make_unique<TGQuestionStandardsCollection>();
    if (!standardsElement)
        return collection;
    for (const TGXMLElement *file :
        standardsElement->childElementsNamedRecursiveSearch(QStringLiteral("StandardsFile"), false)) {
        const QString filename = file->stringValueOfAttributeForName(QStringLiteral("Name"));
        if (filename.isEmpty())
            continue; // no file to look the standards up in
        for (const TGXMLElement *standard :
            file->childElementsNamedRecursiveSearch(QStringLiteral("Standard"), false)) {
            const QString standardID = standard->stringValue().trimmed();
            // Blank entries are dropped here, because the add method itself takes any ID, even an
            // empty one.
            if (!standardID.isEmpty())
                collection->addStandardWithIDFilename(standardID, filename);
        }
    }
    return collection;
}

void TGQuestionStandardsCollection::addStandardWithIDFilename(const QString &standardID, const QString &filename)
{
    // Bound by reference, so the append below changes the stored list and not a copy.
    for (auto &[name, standardIDs] : m_standards) {
        if (name == filename) {
            // Linked to several questions, a standard is still one standard.
            if (!standardIDs.contains(standardID))
                standardIDs.append(standardID);
            return;
        }
    }
    // The name is stored together with its first ID, so no file is listed without standards.
    m_standards.append({ filename, { standardID } });
}

int TGQuestionStandardsCollection::count() const
{
    int total = 0;
    // An ID linked under two file names counts twice.
    for (const auto &[name, standardIDs] : m_standards)
        total += static_cast<int>(standardIDs.size());
    return total;
}

std::unique_ptr<TGQuestionStandardsCollection> TGQuestionStandardsCollection::mergeQuestionStandards(
    const QList<const TGQuestionStandardsCollection *> &collections)
{
    auto merged = std::make_unique<TGQuestionStandardsCollection>();
    for (const TGQuestionStandardsCollection *collection : collections) {
        // Null pointers are allowed in the list and skipped.
        if (!collection)
            continue;
        // With "A" holding 1, 2 in one collection and 2, 3 in the next, the merged "A" holds 1, 2,
        // 3.
        for (const auto &[file, ids] : collection->standards()) {
            for (const QString &id : ids)
                merged->addStandardWithIDFilename(id, file);
        }
    }
    return merged;
}
