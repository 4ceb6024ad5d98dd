#include "Toolbelt/TGFileManager.h"

#include "Toolbelt/TGToolbeltLog.h"

#include <QDir>
#include <QStandardPaths>

QString TGFileManager::localTanagerSupportDirectory()
{
    QString path = qEnvironmentVariable("TANAGER_SUPPORT_DIR");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tanager");
    path = QDir::cleanPath(path);
    if (!QDir().mkpath(path))
        qCWarning(lcToolbelt) << "Could not create the support folder" << path;
    return path;
}
