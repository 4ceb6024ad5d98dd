// The suite's online configuration: where the online service's pages and calls live.
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGToolbeltLog.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>

QString TGFileManager::onlineConfigurationFilePath()
{
    return localTanagerSupportDirectory() + QStringLiteral("/OnlineConfiguration.xml");
}

QString TGFileManager::URLStringFromMeridianConfigFileForElementNamed(const QString &elementName)
{
    const QString path = onlineConfigurationFilePath();
    if (elementName.isEmpty() || !QFileInfo::exists(path))
        return {};
    QString error;
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document || !document->rootElement()) {
        qCWarning(lcToolbelt) << "Could not read the online configuration" << path << error;
        return {};
    }
    const QString value
        = document->rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(elementName, false).trimmed();
    return value.isEmpty() ? QString() : value;
}
