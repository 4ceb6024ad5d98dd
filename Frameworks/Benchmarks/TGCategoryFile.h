#pragma once

#include "Benchmarks/TGBenchmarksEntryFile.h"

#include <QString>

// A category file ("<key>.tgc" in the categories folder): the texts of the categories of one key.
class TGCategoryFile
{
public:
    explicit TGCategoryFile(const QString &path);

    // False when the file could not be read (logged); it then knows no category.
    bool isValid() const { return m_file.isValid(); }
    QString path() const { return m_file.path(); }
    // Null when the file has no such category.
    QString textForCategoryID(const QString &categoryID) const { return m_file.textForID(categoryID); }

private:
    TGBenchmarksEntryFile m_file;
};
