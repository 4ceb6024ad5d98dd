#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TGXMLElement;

// The document that names the online service's pages ("ClassManagementUi", "AddFile",
// "UploadClassUi", "DistrictAdministration", ...), fetched afresh from the online configuration's
// "ClientAPIURL" each time the pages' addresses are built; never cached.
class TGClientAPIDocument : public QObject
{
public:
    static inline const QString ConfigurationElementName = QStringLiteral("ClientAPIURL");

    // The document's root, or nullptr (and "Client API URL failed to open!" when it was named but
    // could not be read), handed to completion on the calling thread.
    void fetch(QObject *context, std::function<void(std::unique_ptr<TGXMLElement> root)> completion);

    // The page's text, "?platform=mac" and the credentials. The credentials go only to an https
    // page; null when the document has no such page.
    static QString pageAddress(const TGXMLElement &root, const QString &elementName, const QString &credentials);

private:
    QNetworkAccessManager m_network;
};
