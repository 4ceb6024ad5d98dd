#pragma once

#include "Quizbase/RiddlewoodSettings.h"

#include <functional>
#include <memory>

class QDialog;

// The game-settings editor: a modal dialog over a copy of the settings it is given. It starts
// from the game's defaults when it is given none.
class RiddlewoodSettingsController
{
public:
    RiddlewoodSettingsController();
    ~RiddlewoodSettingsController();

    // The settings the editor shows and, after an accepted dialog, the edited ones.
    const RiddlewoodSettings &riddlewoodSettings() const { return *m_settings; }
    void setRiddlewoodSettings(const RiddlewoodSettings &settings) { m_settings = settings.copy(); }

    // Runs the dialog; true when the user accepted it. The settings change only then.
    bool showDialog();

    // Tests answer the dialog here instead of a person: the runner gets the dialog, may change
    // its controls (named "level", "teams", "secondsPerRiddle" and "showScoreboard") and returns
    // whether it was accepted. Without one, in the modal layer's scripted mode the dialog counts
    // as cancelled.
    using DialogRunner = std::function<bool(QDialog &dialog)>;
    static void setDialogRunnerForTesting(DialogRunner runner);

private:
    std::unique_ptr<RiddlewoodSettings> m_settings;
};
