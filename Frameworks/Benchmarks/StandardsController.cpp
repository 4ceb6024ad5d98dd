/*
 * Resolves standards file names to paths in the Standards folder and passes merging on to the
 * shared routine with the standards element names.
 */
#include "Benchmarks/StandardsController.h"

#include "Benchmarks/TGBenchmarksLog.h"
#include "Benchmarks/TGBenchmarksMerge.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>

QString StandardsController::standardsDirectory()
{
    return QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Standards"));
}

QString StandardsController::pathForStandardFileName(const QString &fileName)
{
    // QDir::filePath returns an absolute name unchanged, so without this check a document could
    // point outside the folder.
    if (!Toolbelt::isSafeFileNameComponent(fileName)) {
        qCWarning(lcBenchmarks) << "Refused standards file name:" << fileName;
        return QString();
    }
    return QDir(standardsDirectory()).filePath(fileName);
}

void StandardsController::mergeStandardsElementIntoStandardsElement(const TGXMLElement &source, TGXMLElement &target)
{
    Benchmarks::mergeLinkedEntriesElement(source, target, QStringLiteral("StandardsFile"), QStringLiteral("Standard"));
}
