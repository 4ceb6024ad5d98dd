/*
 * Resolves category file names to paths in the Categories folder and passes merging on to the
 * routine shared with the standards, giving it the category element names.
 */
#include "Benchmarks/CategoriesController.h"

#include "Benchmarks/TGBenchmarksLog.h"
#include "Benchmarks/TGBenchmarksMerge.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>
#include <QFileInfo>

QString CategoriesController::categoriesDirectory()
{
    return QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Categories"));
}

QString CategoriesController::pathForCategoriesFileName(const QString &fileName)
{
    // Checked before the name is joined to the folder, so a refused name is never looked up on
    // disk.
    if (!Toolbelt::isSafeFileNameComponent(fileName)) {
        qCWarning(lcBenchmarks) << "Refused category file name:" << fileName;
        return QString();
    }
    const QString path = QDir(categoriesDirectory()).filePath(fileName);
    // isFile is false for a folder, so a folder of that name gives null too.
    return QFileInfo(path).isFile() ? path : QString();
}

void CategoriesController::mergeCategoriesElementIntoCategoriesElement(const TGXMLElement &source, TGXMLElement &target)
{
    Benchmarks::mergeLinkedEntriesElement(source, target, QStringLiteral("CategoryFile"), QStringLiteral("Category"));
}
