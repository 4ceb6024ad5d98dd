/*
 * Connects the suite's applications over a D-Bus connection: a process claims the bus name made
 * from its bundle identifier and exports one object, whose Activate and OpenFiles slots call back
 * into its TGWorkspace. In the other direction, a caller checks that name on the bus and then
 * either sends a call to that object or looks up and starts the executable. The map from bus name
 * to identifier, filled by watchBundleIdentifier, also turns owner changes on the bus into launch
 * and terminate notifications. Documents from peers are refused until an open-files handler is
 * set. Without a bus, the executable lookup and the opening of addresses and files still work.
 */
#include "Platform/TGWorkspace.h"

#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGPlatformLog.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {

// Path and interface are shared by the exporting side and by the calls built below. The interface
// text must equal the adaptor's "D-Bus Interface" class info, or calls from another process do not
// reach its slots.
const QString ApplicationPath = QStringLiteral("/com/Tanager/Application");
const QString ApplicationInterface = QStringLiteral("com.Tanager.Application");
// How long a start that hands its documents over waits for the running application's answer.
constexpr int OpenFilesReplyTimeout = 10000;

// Holds plain character pointers so that the table can be constexpr. The text is read as Latin-1
// where it becomes a QString.
struct SuiteApplication
{
    const char *bundleIdentifier;
    const char *executableName;
};

// The suite's applications, as their makers spell the identifiers.
constexpr SuiteApplication SuiteApplications[] = {
    { "com.Tanager.Draftboard", "Draftboard" },
    { "com.Tanager.Archivist", "Archivist" },
    { "com.tanager.Scoreslip", "Scoreslip" },
    { "com.Tanager.RosterHub", "RosterHub" },
    { "com.Tanager.Keystone", "Keystone" },
    { "com.Tanager.Formulary", "Formulary" },
};

QString executableInDirectory(const QString &directory, const QString &name)
{
    // An empty directory would make QDir mean the current folder, so a program could be picked up
    // from wherever the process was started.
    if (directory.isEmpty())
        return {};
    const QFileInfo info(QDir(directory).filePath(name));
    // A folder usually carries the execute bit too, so isFile() keeps a folder of the program's
    // name, such as one in a build tree, from being taken for the program.
    if (info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    return {};
}

} // namespace

// What other applications may ask of this one over the bus.
class TGWorkspaceApplicationAdaptor : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.Tanager.Application")

public:
    // The workspace is parent and target at once: it deletes the adaptor with itself, so
    // m_workspace stays valid for the slots.
    explicit TGWorkspaceApplicationAdaptor(TGWorkspace *workspace)
        : QObject(workspace)
        , m_workspace(workspace)
    {
    }

public Q_SLOTS:
    // Q_SCRIPTABLE is what puts these slots on the bus, since the object is registered with
    // ExportScriptableSlots.
    Q_SCRIPTABLE void Activate() { m_workspace->activateIgnoringOtherApps(); }
    Q_SCRIPTABLE bool OpenFiles(const QStringList &paths)
    {
        // For a received call, service() is the sender's bus name, which the workspace uses to
        // look up the sender's user. Outside a bus call the name is null.
        return m_workspace->acceptFilesFromPeer(paths, calledFromDBus() ? message().service() : QString());
    }

private:
    TGWorkspace *m_workspace;
};

TGWorkspace::TGWorkspace(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    if (m_connection.isConnected()) {
        m_watcher = std::make_unique<QDBusServiceWatcher>();
        m_watcher->setConnection(m_connection);
        // Owner changes cover a name appearing, vanishing and passing from one owner to another,
        // so one signal serves both launch and terminate.
        m_watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this, &TGWorkspace::serviceOwnerChanged);
    }
    // Has to follow the creation of the watcher: watchBundleIdentifier skips names it already
    // knows, so a name recorded without a watcher would not be added to it later.
    for (const SuiteApplication &application : SuiteApplications)
        watchBundleIdentifier(QString::fromLatin1(application.bundleIdentifier));
}

TGWorkspace::~TGWorkspace()
{
    // The identifier is set only after a successful claim, so a workspace that never registered
    // leaves the bus untouched.
    if (!m_registeredBundleIdentifier.isEmpty() && m_connection.isConnected()) {
        m_connection.unregisterObject(ApplicationPath);
        m_connection.unregisterService(
            TGDistributedNotificationCenter::busNameForBundleIdentifier(m_registeredBundleIdentifier));
    }
}

TGWorkspace &TGWorkspace::sharedWorkspace()
{
    // Allocated once and not deleted, so no destructor uses the bus during static destruction. The
    // bus drops the name itself when the process's connection closes.
    static TGWorkspace *workspace = new TGWorkspace(QDBusConnection::sessionBus());
    return *workspace;
}

bool TGWorkspace::registerApplication(const QString &bundleIdentifier)
{
    const QString busName = TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier);
    if (busName.isNull()) {
        qCWarning(lcPlatform) << "TGWorkspace: unusable bundle identifier" << bundleIdentifier;
        return false;
    }
    if (!m_connection.isConnected()) {
        qCWarning(lcPlatform) << "TGWorkspace: no session bus; other applications will not find" << bundleIdentifier;
        return false;
    }
    // One process holds one identifier; a second call fails even when it repeats the same one.
    if (!m_registeredBundleIdentifier.isEmpty()) {
        qCWarning(lcPlatform) << "TGWorkspace: this process is" << m_registeredBundleIdentifier << "already";
        return false;
    }
    // The bus gives a name to one owner at a time, so this claim doubles as the test for another
    // running instance, with no gap between asking and taking.
    if (!m_connection.registerService(busName)) {
        qCWarning(lcPlatform) << "TGWorkspace: the bus name" << busName << "is taken:" << bundleIdentifier
                              << "is running elsewhere";
        return false;
    }
    if (!m_adaptorObject)
        m_adaptorObject = new TGWorkspaceApplicationAdaptor(this);
    m_connection.registerObject(ApplicationPath, m_adaptorObject, QDBusConnection::ExportScriptableSlots);
    // Marks the claim as done; the destructor and the check for an earlier registration both rely
    // on it.
    m_registeredBundleIdentifier = bundleIdentifier;
    // Adds an identifier from outside the suite table to the watched ones; for a suite application
    // this changes nothing.
    watchBundleIdentifier(bundleIdentifier);
    return true;
}

void TGWorkspace::setActivationHandler(std::function<void()> handler)
{
    m_activationHandler = std::move(handler);
}

void TGWorkspace::activateIgnoringOtherApps()
{
    if (m_activationHandler)
        m_activationHandler();
}

void TGWorkspace::setOpenFilesHandler(std::function<void(const QStringList &)> handler)
{
    m_openFilesHandler = std::move(handler);
}

// Decides at once whether to take the documents, and leaves the opening to the event loop. True
// therefore means accepted, not opened.
bool TGWorkspace::acceptFilesFromPeer(const QStringList &paths, const QString &peerBusName)
{
    if (!m_openFilesHandler)
        return false;
    // Documents are opened for this user only; a peer of another user on a shared bus is refused.
    const QDBusReply<uint> peerUid
        = m_connection.interface() ? m_connection.interface()->serviceUid(peerBusName) : QDBusReply<uint>();
    // An invalid reply, as when the sender has already left the bus, counts as a refusal just like
    // a foreign user.
    if (!peerUid.isValid() || peerUid.value() != ::getuid()) {
        qCWarning(lcPlatform) << "TGWorkspace: refused documents from" << peerBusName << "of another user";
        return false;
    }
    // A relative path would be read against this process's folder, not the sender's.
    for (const QString &path : paths) {
        // One relative path refuses the whole list, so the sender never has to work out which part
        // was taken.
        if (!QDir::isAbsolutePath(path)) {
            qCWarning(lcPlatform) << "TGWorkspace: refused documents with the relative path" << path;
            return false;
        }
    }
    // Answered first: opening may ask the user, and the sender waits for the answer.
    QTimer::singleShot(0, this, [this, paths] {
        // The handler is tested again because it may have been cleared since the answer. An empty
        // list skips it and only brings the application to the front.
        if (!paths.isEmpty() && m_openFilesHandler)
            m_openFilesHandler(paths);
        activateIgnoringOtherApps();
    });
    return true;
}

bool TGWorkspace::openFilesWithApplicationBundleIdentifier(const QStringList &paths, const QString &bundleIdentifier)
{
    if (!isApplicationRunningWithBundleIdentifier(bundleIdentifier))
        return false;
    QStringList absolutePaths;
    for (const QString &path : paths)
        absolutePaths << QFileInfo(path).absoluteFilePath();
    QDBusMessage call
        = QDBusMessage::createMethodCall(TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier),
            ApplicationPath, ApplicationInterface, QStringLiteral("OpenFiles"));
    // Streamed as one string-list argument, matching the single parameter of OpenFiles.
    call << absolutePaths;
    // The event loop runs while waiting, so that an application of this very process can answer.
    const QDBusMessage reply = m_connection.call(call, QDBus::BlockWithGui, OpenFilesReplyTimeout);
    // A timeout arrives here as an error message too, so it is handled like a refusal by the bus.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPlatform) << "TGWorkspace:" << bundleIdentifier
                              << "did not take the documents:" << reply.errorMessage();
        return false;
    }
    // A reply without arguments yields an invalid variant, which reads as false.
    return reply.arguments().value(0).toBool();
}

QString TGWorkspace::defaultExecutableNameForBundleIdentifier(const QString &bundleIdentifier)
{
    for (const SuiteApplication &application : SuiteApplications) {
        if (bundleIdentifier.compare(QLatin1String(application.bundleIdentifier), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(application.executableName);
    }
    return {};
}

void TGWorkspace::setExecutablePathForBundleIdentifier(const QString &bundleIdentifier, const QString &executablePath)
{
    // An empty path drops the override, so lookup returns to the suite table; the identifier stays
    // watched.
    if (executablePath.isEmpty())
        m_executablePathsByLowerIdentifier.remove(bundleIdentifier.toLower());
    else
        m_executablePathsByLowerIdentifier.insert(bundleIdentifier.toLower(), executablePath);
    watchBundleIdentifier(bundleIdentifier);
}

QString TGWorkspace::executablePathForBundleIdentifier(const QString &bundleIdentifier) const
{
    const QString registered = m_executablePathsByLowerIdentifier.value(bundleIdentifier.toLower());
    if (!registered.isEmpty()) {
        const QFileInfo info(registered);
        // An explicit entry is final: if its file is gone or not executable, the result is null
        // and the search below is not tried.
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    const QString name = defaultExecutableNameForBundleIdentifier(bundleIdentifier);
    if (name.isNull())
        return {};
    // An unset variable gives an empty list, and empty parts are dropped: "/a::/b" searches /a and
    // /b, in that order.
    const QStringList searchPath
        = qEnvironmentVariable("TANAGER_APPLICATION_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &directory : searchPath) {
        if (const QString found = executableInDirectory(directory, name); !found.isNull())
            return found;
    }
    // applicationDirPath() needs an application object; without one, only the variable and $PATH
    // are searched.
    if (QCoreApplication::instance()) {
        const QString ownDirectory = QCoreApplication::applicationDirPath();
        if (const QString found = executableInDirectory(ownDirectory, name); !found.isNull())
            return found;
        // For Archivist asked from /build/Draftboard this tries
        // /build/Draftboard/../Archivist/Archivist.
        if (const QString found = executableInDirectory(ownDirectory + QStringLiteral("/../") + name, name);
            !found.isNull())
            return found;
    }
    return QStandardPaths::findExecutable(name);
}

QStringList TGWorkspace::knownBundleIdentifiers() const
{
    // A hash has no fixed order, so the list is sorted to give callers a stable one.
    QStringList identifiers = m_bundleIdentifiersByBusName.values();
    identifiers.sort(Qt::CaseInsensitive);
    return identifiers;
}

bool TGWorkspace::isApplicationRunningWithBundleIdentifier(const QString &bundleIdentifier) const
{
    const QString busName = TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier);
    if (busName.isNull() || !m_connection.isConnected() || !m_connection.interface())
        return false;
    const QDBusReply<bool> registered = m_connection.interface()->isServiceRegistered(busName);
    return registered.isValid() && registered.value();
}

bool TGWorkspace::launchApplicationWithBundleIdentifier(const QString &bundleIdentifier, const QStringList &arguments)
{
    if (isApplicationRunningWithBundleIdentifier(bundleIdentifier)) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier), ApplicationPath,
            ApplicationInterface, QStringLiteral("Activate"));
        // Sent without waiting for an answer, so true means the request went out. The arguments
        // are not passed to an application that already runs.
        m_connection.asyncCall(call);
        return true;
    }
    const QString executable = executablePathForBundleIdentifier(bundleIdentifier);
    if (executable.isNull()) {
        qCWarning(lcPlatform) << "TGWorkspace: no application installed for" << bundleIdentifier;
        return false;
    }
    // Watched before the start, so that the new process is noticed when it claims its name.
    watchBundleIdentifier(bundleIdentifier);
    // Success means the process was started; it may not own its bus name yet, so an immediate
    // running check can still say false.
    if (!QProcess::startDetached(executable, arguments)) {
        qCWarning(lcPlatform) << "TGWorkspace: could not start" << executable;
        return false;
    }
    return true;
}

bool TGWorkspace::openURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))) {
        qCWarning(lcPlatform) << "TGWorkspace: refused to open" << url.toDisplayString();
        return false;
    }
    return openWithDesktop(url);
}

bool TGWorkspace::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        qCWarning(lcPlatform) << "TGWorkspace: no file to open at" << path;
        return false;
    }
    // Goes straight to the desktop step, because openURL would refuse the file scheme.
    return openWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void TGWorkspace::setURLOpenerForTesting(std::function<bool(const QUrl &)> opener)
{
    m_urlOpener = std::move(opener);
}

bool TGWorkspace::openWithDesktop(const QUrl &url)
{
    if (m_urlOpener)
        return m_urlOpener(url);
    return QDesktopServices::openUrl(url);
}

void TGWorkspace::watchBundleIdentifier(const QString &bundleIdentifier)
{
    const QString busName = TGDistributedNotificationCenter::busNameForBundleIdentifier(bundleIdentifier);
    // The first spelling wins: "com.Tanager.Scoreslip" and the table's "com.tanager.Scoreslip"
    // share the bus name com.tanager.scoreslip, so notifications keep carrying the table's form.
    if (busName.isNull() || m_bundleIdentifiersByBusName.contains(busName))
        return;
    m_bundleIdentifiersByBusName.insert(busName, bundleIdentifier);
    if (m_watcher)
        m_watcher->addWatchedService(busName);
}

QString TGWorkspace::bundleIdentifierForBusName(const QString &busName) const
{
    return m_bundleIdentifiersByBusName.value(busName);
}

void TGWorkspace::serviceOwnerChanged(const QString &service, const QString &oldOwner, const QString &newOwner)
{
    const QString bundleIdentifier = bundleIdentifierForBusName(service);
    if (bundleIdentifier.isNull())
        return;
    const QVariantMap userInfo { { NSApplicationBundleIdentifierKey, bundleIdentifier } };
    // When a name passes directly between owners both are set, and observers hear the end of the
    // old application before the start of the new one.
    if (!oldOwner.isEmpty())
        m_notificationCenter.postNotificationName(NSWorkspaceDidTerminateApplicationNotification, this, userInfo);
    if (!newOwner.isEmpty())
        m_notificationCenter.postNotificationName(NSWorkspaceDidLaunchApplicationNotification, this, userInfo);
}

#include "TGWorkspace.moc"
