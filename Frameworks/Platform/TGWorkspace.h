#pragma once

#include "Platform/TGNotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QDBusServiceWatcher;

// Posted on the workspace's own notification centre (TGWorkspace::notificationCenter()) when an
// application of the suite starts or ends; the user info holds its bundle identifier under
// NSApplicationBundleIdentifierKey.
inline const QString NSWorkspaceDidLaunchApplicationNotification
    = QStringLiteral("NSWorkspaceDidLaunchApplicationNotification");
inline const QString NSWorkspaceDidTerminateApplicationNotification
    = QStringLiteral("NSWorkspaceDidTerminateApplicationNotification");
inline const QString NSApplicationBundleIdentifierKey = QStringLiteral("NSApplicationBundleIdentifier");

// The suite's applications as the desktop sees them. Each running application owns the
// well-known session-bus name of its bundle identifier
// (TGDistributedNotificationCenter::busNameForBundleIdentifier); that is how it is found, asked
// to come to the front, and seen to start and end.
//
// Bundle identifiers map to executables through a small registry: the suite's applications by
// default ("com.Tanager.Draftboard" is the program "Draftboard", and so on), plus entries set with
// setExecutablePathForBundleIdentifier. A program name is looked for in the folders of
// $TANAGER_APPLICATION_PATH (separated by ":"), then beside the running program, then in
// "../<name>/" beside it (the build tree), then on $PATH. Identifiers compare without regard to case.
class TGWorkspace : public QObject
{
    Q_OBJECT

public:
    explicit TGWorkspace(const QDBusConnection &connection, QObject *parent = nullptr);
    ~TGWorkspace() override;

    // On the session bus.
    static TGWorkspace &sharedWorkspace();

    TGNotificationCenter &notificationCenter() { return m_notificationCenter; }

    // Claims the bus name of the running application's bundle identifier and answers requests to
    // come to the front through the activation handler. False when there is no bus or another
    // process owns the name already (the application is running elsewhere).
    bool registerApplication(const QString &bundleIdentifier);
    QString registeredBundleIdentifier() const { return m_registeredBundleIdentifier; }
    // What "come to the front" does for this application (raise its main window).
    void setActivationHandler(std::function<void()> handler);
    // Brings this application to the front now.
    void activateIgnoringOtherApps();
    // What this application does with documents another start of it hands over (a second start of
    // an application that runs already gives its documents to the running one). The handler runs
    // from the event loop, with absolute paths, after which the application comes to the front.
    void setOpenFilesHandler(std::function<void(const QStringList &)> handler);
    // Hands documents to the running application of the bundle identifier, which opens them and
    // comes to the front (an empty list only brings it to the front). Relative paths are taken from
    // the current folder. Waits for the answer; false when the application is not running, has
    // no handler, does not answer in time or refuses the request.
    bool openFilesWithApplicationBundleIdentifier(const QStringList &paths, const QString &bundleIdentifier);

    // The registry.
    static QString defaultExecutableNameForBundleIdentifier(const QString &bundleIdentifier); // null when unknown
    void setExecutablePathForBundleIdentifier(const QString &bundleIdentifier, const QString &executablePath);
    // The executable found for the identifier; null when it is unknown or nothing is installed.
    QString executablePathForBundleIdentifier(const QString &bundleIdentifier) const;
    // The identifiers whose start and end are watched: the suite's and the registered ones.
    QStringList knownBundleIdentifiers() const;

    bool isApplicationRunningWithBundleIdentifier(const QString &bundleIdentifier) const;
    // A running application is asked to come to the front; otherwise its executable is started,
    // detached, with the arguments. False when there is no executable or it could not be started.
    bool launchApplicationWithBundleIdentifier(const QString &bundleIdentifier, const QStringList &arguments = {});

    // Opens a web or mail address (http, https, mailto) with the desktop; anything else is refused.
    bool openURL(const QUrl &url);
    // Opens an existing local file with its default application.
    bool openFile(const QString &path);
    // Tests: what opening an address or a file does instead of asking the desktop.
    void setURLOpenerForTesting(std::function<bool(const QUrl &)> opener);

private Q_SLOTS:
    void serviceOwnerChanged(const QString &service, const QString &oldOwner, const QString &newOwner);

private:
    friend class TGWorkspaceApplicationAdaptor;

    bool acceptFilesFromPeer(const QStringList &paths, const QString &peerBusName);
    void watchBundleIdentifier(const QString &bundleIdentifier);
    QString bundleIdentifierForBusName(const QString &busName) const;
    bool openWithDesktop(const QUrl &url);

    QDBusConnection m_connection;
    TGNotificationCenter m_notificationCenter;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    QHash<QString, QString> m_executablePathsByLowerIdentifier;
    QHash<QString, QString> m_bundleIdentifiersByBusName;
    QString m_registeredBundleIdentifier;
    std::function<void()> m_activationHandler;
    std::function<void(const QStringList &)> m_openFilesHandler;
    std::function<bool(const QUrl &)> m_urlOpener;
    QObject *m_adaptorObject = nullptr;
};
