/*
 * Hosts the plug-in's dialogs in a modal panel, one at a time. A class name is turned into a
 * controller, whose view is measured, placed in the container and shown; runModal() then blocks
 * until the panel closes, and the controller is released. The file-wide current-controller pointer
 * is set for the length of a run and is what refuses a second panel. Closing the window reaches
 * windowWillClose() through the event filter, which ends the run.
 */
#include "AcuityLink/AcuityUnwiredController.h"

#include "AcuityLink/AcuityAssignments.h"
#include "AcuityLink/AcuityLogin.h"
#include "AcuityLink/AcuityResultStatus.h"
#include "AcuityLink/AcuityUnwiredProtocol.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "Platform/TGModal.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The panel's size before a dialog is put in; the container fills it.
constexpr int kPanelWidth = 520;
constexpr int kPanelHeight = 200;

AcuityUnwiredController *g_currentController = nullptr;
AcuityUnwiredController::PanelScript g_panelScript;

} // namespace

void AcuityUnwiredController::showPanelForControllerNamed(const QString &className)
{
    if (g_currentController) {
        qCWarning(lcAcuityLink) << "An Acuity panel is already open; not showing" << className;
        return;
    }
    auto host = std::make_unique<AcuityUnwiredController>();
    host->runPanelForControllerNamed(className);
}

std::unique_ptr<AcuityUnwiredProtocol> AcuityUnwiredController::newControllerNamed(const QString &className)
{
    // Names are compared exactly, case included. A new dialog needs its name constant and a branch
    // here.
    if (className == AcuityLoginName)
        return std::make_unique<AcuityLogin>();
    if (className == AcuityAssignmentsName)
        return std::make_unique<AcuityAssignments>();
    if (className == AcuityResultStatusName)
        return std::make_unique<AcuityResultStatus>();
    return nullptr;
}

AcuityUnwiredController *AcuityUnwiredController::currentController()
{
    return g_currentController;
}

void AcuityUnwiredController::setPanelScriptForTesting(PanelScript script)
{
    g_panelScript = std::move(script);
}

AcuityUnwiredController::AcuityUnwiredController()
    : m_acuityUnwiredPanel(std::make_unique<QDialog>())
{
    QDialog *panel = m_acuityUnwiredPanel.get();
    panel->setWindowTitle(QStringLiteral("Acuity"));
    panel->setModal(true);
    panel->resize(kPanelWidth, kPanelHeight);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_controlView = new QWidget(panel);
    auto *containerLayout = new QVBoxLayout(m_controlView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_controlView);
    panel->installEventFilter(this);
    // Lay the container out at the panel's size now, so its height is known before a view
    // arrives.
    layout->activate();
    m_controlView->resize(panel->size());
}

AcuityUnwiredController::~AcuityUnwiredController()
{
    // After a finished run the controller is already gone; otherwise it lets go of its view here,
    // while the panel that holds the view still exists.
    if (m_dialogController)
        m_dialogController->releaseTopLevelNibObjects();
    m_dialogController.reset();
    if (g_currentController == this)
        g_currentController = nullptr;
    // The panel is deleted after this body, and its last events must not reach a filter object
    // that is being torn down.
    if (m_acuityUnwiredPanel)
        m_acuityUnwiredPanel->removeEventFilter(this);
}

void AcuityUnwiredController::runPanelForControllerNamed(const QString &className)
{
    // Set before the controller is made, so currentController() already answers while the dialog
    // is being constructed.
    g_currentController = this;
    m_dialogController = newControllerNamed(className);
    if (!m_dialogController)
        qCWarning(lcAcuityLink) << "No Acuity dialog is named" << className;

    // The view is measured before it enters the layout, which from then on decides its size.
    QWidget *view = m_dialogController ? m_dialogController->view() : nullptr;
    if (view) {
        resizePanelForView(view);
        m_controlView->layout()->addWidget(view);
        view->show();
    }

    runModal();

    if (m_dialogController)
        m_dialogController->releaseTopLevelNibObjects();
    m_dialogController.reset();
    g_currentController = nullptr;
}

void AcuityUnwiredController::resizePanelForView(const QWidget *view)
{
    if (!view)
        return;
    QDialog *panel = m_acuityUnwiredPanel.get();
    // With the container at 200 and a view of 320, the difference is 120: a panel of 200 becomes
    // 320 and so does the container. The container is resized directly too, so a second call with
    // the same view finds 0 and changes nothing.
    const int difference = view->height() - m_controlView->height();
    if (difference == 0)
        return;
    // Grow or shrink by exactly the difference; the width stays.
    panel->resize(panel->width(), panel->height() + difference);
    m_controlView->resize(m_controlView->width(), m_controlView->height() + difference);
    panel->update();
}

void AcuityUnwiredController::windowWillClose(QWidget *window)
{
    // done() ends exec(). The visibility test keeps a panel that is already hidden from being
    // finished twice.
    if (window == m_acuityUnwiredPanel.get() && m_acuityUnwiredPanel->isVisible())
        m_acuityUnwiredPanel->done(QDialog::Rejected);
}

bool AcuityUnwiredController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_acuityUnwiredPanel.get() && event->type() == QEvent::Close)
        windowWillClose(m_acuityUnwiredPanel.get());
    // The close event is only observed, not swallowed, so the panel still handles it itself.
    return QObject::eventFilter(watched, event);
}

void AcuityUnwiredController::runModal()
{
    QDialog *panel = m_acuityUnwiredPanel.get();
    if (TGModal::isScripted()) {
        // Without a script exec() would never return, as nobody is there to close the panel. With
        // one, the zero timer fires only once exec() runs its event loop, and it is dropped if the
        // panel is destroyed first.
        if (!g_panelScript) {
            qCWarning(lcAcuityLink) << "An Acuity panel was shown with nobody to answer it; closed at once";
            return;
        }
        // The script runs inside the modal run, as a person would act on the open panel.
        QTimer::singleShot(0, panel, [this, panel] {
            g_panelScript(*this);
            if (panel->isVisible())
                panel->close();
        });
    }
    panel->exec();
}
