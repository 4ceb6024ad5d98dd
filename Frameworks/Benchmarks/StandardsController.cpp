#include "Benchmarks/StandardsController.h"

#include "Benchmarks/TGBenchmarksLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>

QString StandardsController::standardsDirectory()
{
    return QDir(TGFileManager::localTanagerSupportDirectory()).filePath(QStringLiteral("Standards"));
}

QString StandardsController::pathForStandardFileName(const QString &fileName)
{
    if (!Toolbelt::isSafeFileNameComponent(fileName)) {
        qCWarning(lcBenchmarks) << "Refused standards file name:" << fileName;
        return QString();
    }
    return QDir(standardsDirectory()).filePath(fileName);
}
