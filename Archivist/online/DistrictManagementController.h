#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class TGClientAPIDocument;
#include "Archivist/online/TGWebPage.h"

// The district administration page of the online service in a panel of its own, for district
// administrators. At most one instance, made on demand and dropped when its panel closes.
class DistrictManagementController : public QObject
{
    Q_OBJECT

public:
    static inline const QString DistrictAdministrationElementName = QStringLiteral("DistrictAdministration");

    static void showDistrictAdminToolsWithCredentials(const QString &credentials);
    static void closeDistrictAdminTools();
    static DistrictManagementController *instance(); // nullptr when there is none

    QDialog *districtAdminPanel() const { return m_districtAdminPanel; }
    TGWebView *districtAdminWebView() const { return m_districtAdminWebView; }
    QUrl districtAdminURL() const { return m_districtAdminURL; }

    // The address from the client-API document (fetched without blocking), then a reload. Without
    // the document the address stays none and the panel shows an empty page.
    void updateDistrictAdministrationURLWithCredentials(const QString &credentials);
    void showDistrictAdminTools();
    void reloadWebService();
    bool webViewRunJavaScriptConfirmPanelWithMessage(const QString &message);
    void windowWillClose();

Q_SIGNALS:
    // The address was built anew (or found missing) and loaded.
    void districtAdminURLUpdated();

private:
    DistrictManagementController();
    ~DistrictManagementController() override;

    QPointer<QDialog> m_districtAdminPanel;
    QPointer<TGWebView> m_districtAdminWebView;
    QUrl m_districtAdminURL;
    std::unique_ptr<TGClientAPIDocument> m_clientAPI;
};
