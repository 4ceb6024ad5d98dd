/*
 * Reads a category file through the shared entry reader and logs why when it is refused.
 */
#include "Benchmarks/TGCategoryFile.h"

#include "Benchmarks/TGBenchmarksLog.h"

TGCategoryFile::TGCategoryFile(const QString &path)
    : m_file(path, QStringLiteral("Categories"), QStringLiteral("Category"))
{
    if (!m_file.isValid())
        qCWarning(lcBenchmarks) << "Bad category file:" << path << m_file.errorString();
}
