/*
 * Gets an equation request to Formulary whether or not it is running yet.
 * launchEquationServerApp() opens the Formulary window at once if the application runs; otherwise
 * it starts it and returns, and the workspace's launch notification later reaches
 * equationServerAppDidLaunch(), which opens the window. The controllers for the two equation
 * applications are made on first use and then kept as long as this object.
 */
#include "Draftboard/equations/EquationAppController.h"

#include "Draftboard/document/SlideController.h"
#include "Draftboard/equations/FormularyController.h"
#include "Draftboard/equations/MathTypeController.h"
#include "Draftboard/equations/TGEquationProtocol.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/slide/TGSlide.h"

#include <QDBusConnection>

EquationAppController &EquationAppController::sharedInstance()
{
    // Kept on the heap and not deleted here, so no static destruction at exit runs the destructor,
    // which needs the shared workspace.
    static EquationAppController *controller = new EquationAppController;
    return *controller;
}

EquationAppController::EquationAppController()
{
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    // The workspace watches the suite's applications on the bus, whoever starts them.
    m_launchObserver = workspace.notificationCenter().addObserver(NSWorkspaceDidLaunchApplicationNotification, nullptr,
        [this](const TGNotification &notification) { equationServerAppDidLaunch(notification); });
}

EquationAppController::~EquationAppController()
{
    // The observer's lambda holds a bare this, so it has to be removed before the object goes.
    TGWorkspace::sharedWorkspace().notificationCenter().removeObserver(m_launchObserver);
}

FormularyController &EquationAppController::formularyController()
{
    if (!m_formularyController)
        m_formularyController = std::make_unique<FormularyController>(QDBusConnection::sessionBus());
    return *m_formularyController;
}

MathTypeController &EquationAppController::mathTypeController()
{
    if (!m_mathTypeController)
        m_mathTypeController = std::make_unique<MathTypeController>();
    return *m_mathTypeController;
}

// Null when no slide controller exists, when it shows no slide or when no equation is selected.
// Asking for the existing instance keeps this query from creating the main window as a side
// effect.
TGEquation *EquationAppController::selectedEquation()
{
    SlideController *controller = SlideController::existingInstance();
    TGSlide *slide = controller ? controller->clientSlide() : nullptr;
    if (!slide)
        return nullptr;
    constexpr bool onlyIfSelected = true;
    const QList<TGEquation *> equations = slide->objectsThatAreKindOfClassOnlyIfSelected<TGEquation>(onlyIfSelected);
    return equations.isEmpty() ? nullptr : equations.first();
}

void EquationAppController::launchEquationServerApp()
{
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    const QString formulary = TGEquationProtocol::FormularyBundleIdentifier;
    if (workspace.isApplicationRunningWithBundleIdentifier(formulary)) {
        formularyController().openFormularyWindow();
        return;
    }
    // Looked up before launching, so that an application that is not installed gets its own
    // message, apart from one that is found but fails to start.
    if (workspace.executablePathForBundleIdentifier(formulary).isNull()) {
        TGModal::runAlert(QStringLiteral("Please Note"),
            QStringLiteral(
                "In order to edit Equations, MathType needs to be installed. This application can be "
                "downloaded from the Design Science website\n\nhttps://www.dessci.com/en/products/mathtype/"),
            { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
        return;
    }
    // The request goes when the application is seen on the bus.
    if (!workspace.launchApplicationWithBundleIdentifier(formulary)) {
        const QString name = QStringLiteral("Formulary");
        TGModal::runAlert(QStringLiteral("Unable to launch %1").arg(name),
            QStringLiteral("The %1 application may not be present on your system. Please verify its existence and "
                           "install it if necessary.")
                .arg(name),
            { QStringLiteral("OK") }, TGModalAlertStyle::Critical);
    }
}

void EquationAppController::equationServerAppDidLaunch(const TGNotification &notification)
{
    // Launches of other applications are reported here too, so the identifier decides, compared
    // without regard to case. Who started Formulary makes no difference.
    const QString bundleIdentifier = notification.userInfo.value(NSApplicationBundleIdentifierKey).toString();
    if (bundleIdentifier.compare(TGEquationProtocol::FormularyBundleIdentifier, Qt::CaseInsensitive) == 0)
        formularyController().openFormularyWindow();
}
