#pragma once

#include "Platform/TGNotificationCenter.h"

#include <memory>

class FormularyController;
class MathTypeController;
class TGEquation;

// Finds or starts the equation application and hands it the request. Formulary, the suite's
// own application, is found through the workspace registry and watched on the session bus: its
// start (by us or by the user) sends it the pending request. MathType is an outside program
// that this platform does not have, so it is never found and never launched.
class EquationAppController
{
public:
    static EquationAppController &sharedInstance();
    EquationAppController();
    ~EquationAppController();

    // The first selected equation of the main window's client slide.
    static TGEquation *selectedEquation();

    // Formulary running: the request goes at once. Installed: it is started and the request
    // goes when it is seen on the bus. Neither: the "Please Note" alert.
    void launchEquationServerApp();
    void equationServerAppDidLaunch(const TGNotification &notification);

    FormularyController &formularyController();
    // Made on first use; MathType's replies are read by it.
    MathTypeController &mathTypeController();

private:
    std::unique_ptr<FormularyController> m_formularyController;
    std::unique_ptr<MathTypeController> m_mathTypeController;
    TGNotificationCenter::Token m_launchObserver = 0;
};
