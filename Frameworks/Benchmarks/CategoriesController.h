#pragma once

#include <QString>

// Where category files live: the "Categories" folder of the support folder.
class CategoriesController
{
public:
    static QString categoriesDirectory();
    // The path of a category file ("<key>.tgc"); null when there is no such file or the name is
    // not a bare file name (names come from documents).
    static QString pathForCategoriesFileName(const QString &fileName);
};
