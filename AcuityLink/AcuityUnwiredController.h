#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AcuityUnwiredProtocol;
class QDialog;

// The one modal panel in which the plug-in shows each of its dialogs (login, assignment chooser,
// upload status): it creates the dialog's controller by class name, puts the controller's view
// into the panel, fits the panel's height to it and runs the panel modally until the dialog
// closes its window.
class AcuityUnwiredController : public QObject
{
    Q_OBJECT

public:
    // Names of the dialog controllers.
    static inline const QString AcuityLoginName = QStringLiteral("AcuityLogin");
    static inline const QString AcuityAssignmentsName = QStringLiteral("AcuityAssignments");
    static inline const QString AcuityResultStatusName = QStringLiteral("AcuityResultStatus");

    // Creates the panel host, shows the named dialog in it and returns when the dialog has
    // closed; the host and the dialog's controller are gone afterwards. Only one panel host
    // exists at a time: a call while a panel runs is refused.
    static void showPanelForControllerNamed(const QString &className);
    // A new controller of the named dialog class, or nullptr for a name that names none.
    static std::unique_ptr<AcuityUnwiredProtocol> newControllerNamed(const QString &className);
    // The panel host whose panel is running, or nullptr.
    static AcuityUnwiredController *currentController();

    AcuityUnwiredController();
    ~AcuityUnwiredController() override;

    // Shows the named dialog in this host's panel, modally; returns when it has closed. A name
    // that names no dialog leaves the panel empty until it is closed.
    void runPanelForControllerNamed(const QString &className);
    // Grows or shrinks the panel's height by the difference between the view's height and the
    // container's; the width stays.
    void resizePanelForView(const QWidget *view);
    // The panel's window is closing: ends the modal run when it is the panel.
    void windowWillClose(QWidget *window);

    QDialog *acuityUnwiredPanel() const { return m_acuityUnwiredPanel.get(); }
    QWidget *controlView() const { return m_controlView; }
    // The controller of the dialog being shown; nullptr before and after.
    AcuityUnwiredProtocol *dialogController() const { return m_dialogController.get(); }

    // Tests: what the modal run does. The script runs inside the run, once the panel shows; the
    // panel is closed after it returns if the script left it open. With the modal layer
    // scripted and no script set, the panel closes at once (nobody is there to close it).
    using PanelScript = std::function<void(AcuityUnwiredController &host)>;
    static void setPanelScriptForTesting(PanelScript script);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runModal();

    std::unique_ptr<QDialog> m_acuityUnwiredPanel;
    QPointer<QWidget> m_controlView;
    std::unique_ptr<AcuityUnwiredProtocol> m_dialogController;
};
