#pragma once

#include <QString>

class TGXMLElement;

// Where category files live: the "Categories" folder of the support folder.
class CategoriesController
{
public:
    static QString categoriesDirectory();
    // The path of a category file ("<key>.tgc"); null when there is no such file or the name is
    // not a bare file name (names come from documents).
    static QString pathForCategoriesFileName(const QString &fileName);
    // The same merge as the standards': CategoryFile by Name, each Category once per file.
    static void mergeCategoriesElementIntoCategoriesElement(const TGXMLElement &source, TGXMLElement &target);
};
