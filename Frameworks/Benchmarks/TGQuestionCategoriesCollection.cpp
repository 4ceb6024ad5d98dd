/*
 * Turns a question's Categories element into an ordered list of file keys with their categories.
 * The factory trims and filters the entries, and addCategoryWithIDFileKey groups them and drops
 * repeats.
 */
#include "Benchmarks/TGQuestionCategoriesCollection.h"

#include "Toolbelt/TGXMLElement.h"

std::unique_ptr<TGQuestionCategoriesCollection>
TGQuestionCategoriesCollection::createQuestionCategoriesCollectionForCategoriesElement(
    const TGXMLElement *categoriesElement)
{
    auto collection = std::make_unique<TGQuestionCategoriesCollection>();
    if (!categoriesElement)
        return collection;
    for (const TGXMLElement *file :
        categoriesElement->childElementsNamedRecursiveSearch(QStringLiteral("CategoryFile"), false)) {
        const QString key = file->stringValueOfAttributeForName(QStringLiteral("Name"));
        if (key.isEmpty())
            continue; // no file to look the categories up in
        for (const TGXMLElement *category :
            file->childElementsNamedRecursiveSearch(QStringLiteral("Category"), false)) {
            const QString categoryID = category->stringValue().trimmed();
            // A key is stored together with its first category, so a CategoryFile whose entries
            // are all blank leaves no key behind.
            if (!categoryID.isEmpty())
                collection->addCategoryWithIDFileKey(categoryID, key);
        }
    }
    return collection;
}

int TGQuestionCategoriesCollection::count() const
{
    int total = 0;
    for (const auto &[key, categories] : m_categories)
        total += static_cast<int>(categories.size());
    return total;
}

void TGQuestionCategoriesCollection::addCategoryWithIDFileKey(const QString &categoryID, const QString &fileKey)
{
    for (auto &[key, categories] : m_categories) {
        if (key == fileKey) {
            // The defaulted comparison looks at the ID, so a temporary object is enough to find a
            // repeat.
            if (!categories.contains(TGQuestionCategory(categoryID)))
                categories.append(TGQuestionCategory(categoryID));
            return;
        }
    }
    // A linear search and an append keep document order, which a hash would lose.
    m_categories.append({ fileKey, { TGQuestionCategory(categoryID) } });
}
