#pragma once

#include "FlashKit/ESFlashView.h"
#include "Slidework/media/TGFlashFunctionCaller.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>

class QWidget;
class TGKeyWindow;
class TGXMLDocument;

class TGTDOConfigurationDialogDelegate;

// Runs a dynamic object's configuration movie ("cfg") in a sheet over the editor window: a window
// of its own, modal for the editor window while it is shown. The editor hands in the object's
// configuration, shows the sheet, and reads the configuration back when the movie saves. The
// delegate hears of the end from the event loop, after the movie's call has returned, so it may
// release the dialog then. Only configuration movies in the media folder or the dynamic-objects
// folder are loaded.
class TGTDOConfigurationDialog : public ESFlashViewDelegate
{
public:
    // How the sheet ended.
    enum ReturnCode : int {
        SavedReturnCode = -1000,
        CancelledReturnCode = -1001,
    };

    explicit TGTDOConfigurationDialog(const QUrl &url);
    ~TGTDOConfigurationDialog() override;

    TGTDOConfigurationDialogDelegate *delegate() const { return m_delegate; }
    void setDelegate(TGTDOConfigurationDialogDelegate *delegate) { m_delegate = delegate; }
    QUrl flashURL() const { return m_flashURL; }
    void setFlashURL(const QUrl &flashURL) { m_flashURL = flashURL; }
    QString configurationData() const { return m_configurationData; }
    void setConfigurationData(const QString &configurationData) { m_configurationData = configurationData; }

    QString data();
    void setData(const QString &data);

    // Returns at once; the outcome arrives through the delegate.
    void showTDOConfigurationDialogAsSheetInWindow(QWidget *window);
    void sheetDidEndReturnCodeContextInfo(QWidget *sheet, ReturnCode returnCode, void *contextInfo);
    void reload();
    void stop();
    void cleanUp();
    QSizeF actualMovieSizeScaledProportionatelyToFitScreen() const;

    std::unique_ptr<TGXMLDocument> callFunctionNamed(const QString &request);
    QString callFlashFunctionNamed(const QString &request);
    void logMissingRequiredFunction(const QString &request) const;
    QString flashViewCallFunction(ESFlashView *view, const QString &request) override;

    TGKeyWindow *sheetWindow() const;
    ESFlashView *flashMovieView() const { return m_flashMovieView; }
    bool isSheetShown() const { return m_sheetShown; }

    static const TGFlashFunctionCaller &functionCaller();

private:
    void endSheet(ReturnCode returnCode);

    TGTDOConfigurationDialogDelegate *m_delegate = nullptr;
    QUrl m_flashURL;
    QPointer<TGKeyWindow> m_flashMovieWin;
    QPointer<ESFlashView> m_flashMovieView;
    QString m_configurationData;
    bool m_sheetShown = false;
    // Owns the pending end-of-sheet call, so it never reaches a released dialog.
    std::unique_ptr<QObject> m_sheetEndContext;
};

// Hears how a configuration sheet ended.
class TGTDOConfigurationDialogDelegate
{
public:
    virtual ~TGTDOConfigurationDialogDelegate() = default;
    virtual void tdoConfigDidEndReturnCodeContextInfo(
        QWidget *sheet, TGTDOConfigurationDialog::ReturnCode returnCode, void *contextInfo)
        = 0;
};
