/*
 * Builds a row of five buttons and connects them to the plug-in's actions, which open panels by
 * name, drive the host through its control interface or open the user guide. Two values, the login
 * label and the logged-in flag, are refreshed from the data service's connection info by
 * updateControls, and their change signals update the buttons. Assignments and activities are
 * picked up from the shared data service after the chooser panel returns. The host interface has
 * to be set before a test can be handed over or presented; until then those steps just log a
 * warning.
 */
#include "AcuityLink/AcuityScoreslipControls.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityLogin.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityUnwiredController.h"
#include "AcuityLink/AcuityUnwiredProtocol.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "AcuityLink/TGScoreslipControlInterface.h"
#include "Platform/TGNotificationCenter.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivity.h"
#include "Rosterkit/TGParticipantFileManager.h"
#include "Rosterkit/TGParticipantList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include <dlfcn.h>

namespace {

// While this is not empty it replaces the module lookup in bundleDirectory, and so moves the place
// where resources are searched.
QString g_bundleDirectoryForTesting;

} // namespace

AcuityScoreslipControls::AcuityScoreslipControls(QObject *parent)
    : QObject(parent)
{
    // The view comes first because the setters reach the buttons through connections made there.
    // The label starts out empty, so setting it emits and gives the button its title; the flag is
    // false already, so that call emits nothing and the buttons keep the disabled state buildView
    // gave them.
    buildView();
    setLoginLabel(LogInLabel);
    setLoggedIn(false);
    attemptAutoLogin();
}

AcuityScoreslipControls::~AcuityScoreslipControls()
{
    releaseTopLevelNibObjects();
}

void AcuityScoreslipControls::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("AcuityScoreslipControls"));
    auto *layout = new QHBoxLayout(m_view);
    m_logInButton = new QPushButton;
    m_assignmentsButton = new QPushButton(QStringLiteral("Assignments"));
    m_presentButton = new QPushButton(QStringLiteral("Present"));
    m_statusButton = new QPushButton(QStringLiteral("Status"));
    m_helpButton = new QPushButton(QStringLiteral("Help"));
    for (QPushButton *button : { m_logInButton, m_assignmentsButton, m_presentButton, m_statusButton, m_helpButton }) {
        // Inside a dialog a QPushButton is auto-default unless told otherwise, so pressing Enter
        // could trigger one of these actions by accident.
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    layout->addStretch(1);

    connect(m_logInButton, &QPushButton::clicked, this, &AcuityScoreslipControls::logIn);
    connect(m_assignmentsButton, &QPushButton::clicked, this, &AcuityScoreslipControls::editAssignments);
    connect(m_presentButton, &QPushButton::clicked, this, &AcuityScoreslipControls::present);
    connect(m_statusButton, &QPushButton::clicked, this, &AcuityScoreslipControls::uploadStatus);
    connect(m_helpButton, &QPushButton::clicked, this, &AcuityScoreslipControls::showHelp);

    // The view follows the two bound values.
    connect(this, &AcuityScoreslipControls::loginLabelChanged, m_logInButton, &QPushButton::setText);
    // The log-in and help buttons are left out: they have to work while nobody is logged in.
    for (QPushButton *button : { m_assignmentsButton, m_presentButton, m_statusButton })
        connect(this, &AcuityScoreslipControls::loggedInChanged, button, &QWidget::setEnabled);
    // The signals fire on changes alone, so the current values are pushed once by hand; without
    // this the three buttons would start out enabled.
    m_logInButton->setText(m_loginLabel);
    for (QPushButton *button : { m_assignmentsButton, m_presentButton, m_statusButton })
        button->setEnabled(m_loggedIn);
}

void AcuityScoreslipControls::releaseTopLevelNibObjects()
{
    // The view has no parent when made, so it is deleted here. If a parent widget has deleted it
    // already, or this runs a second time from the destructor, the QPointer is null and the delete
    // does nothing. The buttons are children of the view and die with it, hence their pointers are
    // cleared too.
    delete m_view;
    m_logInButton = m_assignmentsButton = m_presentButton = m_statusButton = m_helpButton = nullptr;
}

void AcuityScoreslipControls::setScoreslipControlInterface(TGScoreslipControlInterface *scoreslipControlInterface)
{
    // Kept as a plain pointer and not deleted here, so the interface must outlive its use by
    // editAssignments and present, or be replaced by null first.
    m_scoreslipControlInterface = scoreslipControlInterface;
}

void AcuityScoreslipControls::setLoginLabel(const QString &loginLabel)
{
    if (m_loginLabel == loginLabel)
        return;
    m_loginLabel = loginLabel;
    Q_EMIT loginLabelChanged(m_loginLabel);
}

void AcuityScoreslipControls::setLoggedIn(bool loggedIn)
{
    if (m_loggedIn == loggedIn)
        return;
    m_loggedIn = loggedIn;
    Q_EMIT loggedInChanged(m_loggedIn);
}

// ---- Logging in ---------------------------------------------------------------------------------

void AcuityScoreslipControls::attemptAutoLogin()
{
    {
        std::unique_ptr<AcuityUnwiredProtocol> controller
            = AcuityUnwiredController::newControllerNamed(AcuityUnwiredController::AcuityLoginName);
        // The cast gives null both for a missing controller and for one of another type, and then
        // the quiet login is skipped. The outcome isn't examined here: updateControls reads it
        // from the data service once the block has destroyed the controller.
        if (auto *login = dynamic_cast<AcuityLogin *>(controller.get()))
            login->loginQuietly();
        if (controller)
            controller->releaseTopLevelNibObjects();
    }
    updateControls();
}

void AcuityScoreslipControls::updateControls()
{
    // Having connection info is what counts as logged in, so label and flag are derived from one
    // reading and can't disagree.
    const bool loggedIn = AcuityDataService::sharedInstance().connectionInfo().has_value();
    setLoggedIn(loggedIn);
    setLoginLabel(loggedIn ? SettingsLabel : LogInLabel);
}

void AcuityScoreslipControls::logIn()
{
    AcuityUnwiredController::showPanelForControllerNamed(AcuityUnwiredController::AcuityLoginName);
    // Refreshing right after the call relies on the panel having closed by the time it returns.
    updateControls();
}

// ---- Assignments, presenting, status ------------------------------------------------------------

void AcuityScoreslipControls::editAssignments()
{
    AcuityUnwiredController::showPanelForControllerNamed(AcuityUnwiredController::AcuityAssignmentsName);

    // Whatever the chooser left is saved and handed over, also when it closed without a choice.
    const AcuityDataService &data = AcuityDataService::sharedInstance();
    // The local shared_ptr keeps the list alive during the save, even if the data service were to
    // let go of its own reference meanwhile.
    if (const std::shared_ptr<TGParticipantList> participantList = data.participantList())
        TGParticipantFileManager::saveParticipantList(*participantList);
    if (const std::shared_ptr<TGActivity> activity = data.activity()) {
        if (m_scoreslipControlInterface)
            m_scoreslipControlInterface->addTestForActivity(*activity);
        else
            qCWarning(lcAcuityLink) << "No Scoreslip host to hand the Acuity test to";
    }
}

void AcuityScoreslipControls::present()
{
    if (!m_scoreslipControlInterface) {
        qCWarning(lcAcuityLink) << "No Scoreslip host to present the Acuity test";
        return;
    }
    // The style is set before the session begins, so that the session starts with it.
    m_scoreslipControlInterface->setSelfPacedAcuityStyle(true);
    m_scoreslipControlInterface->beginSession();
}

void AcuityScoreslipControls::uploadStatus()
{
    AcuityUnwiredController::showPanelForControllerNamed(AcuityUnwiredController::AcuityResultStatusName);
}

// ---- The host's session and quitting ------------------------------------------------------------

void AcuityScoreslipControls::sessionDidEnd()
{
    // The client uploads on this notification; make sure it is there to hear it.
    AcuityOnlineService::sharedInstance();
    TGNotificationCenter::defaultCenter().postNotificationName(AcuityOnlineService::ResultsUploadNotification, this);
}

void AcuityScoreslipControls::appWillQuit()
{
    const QStringList paths = TGParticipantFileManager::participantListPaths();
    for (const QString &path : paths) {
        // completeBaseName drops just the last suffix, so "Acuity_5.B_12.xml" gives
        // "Acuity_5.B_12" and a dot in the class name survives. The marker may stand anywhere in
        // the name: "Old Acuity_list" is deleted too, while "acuity_list" stays.
        const QString name = QFileInfo(path).completeBaseName();
        if (name.contains(ParticipantListMarker, Qt::CaseSensitive))
            TGParticipantFileManager::deleteParticipantListNamed(name);
    }
}

// ---- The user guide -----------------------------------------------------------------------------

QString AcuityScoreslipControls::bundleDirectory()
{
    if (!g_bundleDirectoryForTesting.isEmpty())
        return g_bundleDirectoryForTesting;
    Dl_info info {};
    // dladdr returns 0 on failure. Given the address of this very function, it names the module
    // the code was loaded from, so a plug-in finds its own folder and not the host program's. For
    // a module at /opt/host/plugins/link.so the result is /opt/host/plugins.
    if (dladdr(reinterpret_cast<const void *>(&AcuityScoreslipControls::bundleDirectory), &info) == 0
        || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QString AcuityScoreslipControls::pathForResourceOfType(const QString &name, const QString &type)
{
    const QString bundle = bundleDirectory();
    if (bundle.isEmpty() || name.isEmpty())
        return {};
    // "TanagerAcuityGuide" with type "pdf" becomes Resources/TanagerAcuityGuide.pdf under the
    // bundle folder; with an empty type no dot is added. A directory of that name doesn't count as
    // a resource and gives a null path.
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QFileInfo resource(QDir(bundle).filePath(QStringLiteral("Resources/") + fileName));
    return resource.isFile() ? resource.absoluteFilePath() : QString();
}

void AcuityScoreslipControls::setBundleDirectoryForTesting(const QString &directory)
{
    g_bundleDirectoryForTesting = directory;
}

void AcuityScoreslipControls::showHelp()
{
    const QString path = pathForResourceOfType(UserGuideName, UserGuideType);
    // A guide that can't be found is reported in the log alone; no alert appears.
    if (path.trimmed().isEmpty()) {
        qCWarning(lcAcuityLink, "Unable to locate Acuity user guide.");
        return;
    }
    // Only the guide the plug-in ships is ever opened here.
    if (!TGWorkspace::sharedWorkspace().openFile(path))
        qCWarning(lcAcuityLink).noquote()
            << QStringLiteral("Failed to open Acuity user guide at path: \"%1\"").arg(path);
}
