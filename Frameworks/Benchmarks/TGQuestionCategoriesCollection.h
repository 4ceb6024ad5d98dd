#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class TGXMLElement;

// One category linked to a question: its ID in the category file of its key.
class TGQuestionCategory
{
public:
    explicit TGQuestionCategory(const QString &categoryID)
        : m_categoryID(categoryID)
    {
    }

    QString categoryID() const { return m_categoryID; }
    bool operator==(const TGQuestionCategory &) const = default;

private:
    QString m_categoryID;
};

// The categories linked to one question, read from its Categories element:
//
//   <Categories>
//       <CategoryFile Name="Mathematics">
//           <Category>12</Category>
//       </CategoryFile>
//   </Categories>
//
// categories() maps each category-file key (a CategoryFile's Name) to its categories, keys and
// categories in document order; a key that appears twice gathers all its categories under its
// first appearance, and a category is listed once under each key.
class TGQuestionCategoriesCollection
{
public:
    using CategoriesDictionary = QList<QPair<QString, QList<TGQuestionCategory>>>;

    TGQuestionCategoriesCollection() = default;

    // An empty collection for nullptr or an element without categories.
    static std::unique_ptr<TGQuestionCategoriesCollection> createQuestionCategoriesCollectionForCategoriesElement(
        const TGXMLElement *categoriesElement);

    const CategoriesDictionary &categories() const { return m_categories; }
    // The number of categories under all keys.
    int count() const;
    bool isEmpty() const { return count() == 0; }

private:
    void addCategoryWithIDFileKey(const QString &categoryID, const QString &fileKey);

    CategoriesDictionary m_categories;
};
