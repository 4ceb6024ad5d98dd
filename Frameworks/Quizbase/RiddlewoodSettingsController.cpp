/*
 * Builds a modal form from the held settings, runs it, and writes the controls back only after
 * acceptance. Construction gives default settings, which a caller may replace before showDialog()
 * and read afterwards. One process-wide runner can take the place of the person at the dialog, for
 * all controllers alike.
 */
#include "Quizbase/RiddlewoodSettingsController.h"

#include "Platform/TGModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Empty until a test sets it, and an empty std::function tests as false. Setting an empty one
// therefore brings back the normal dialog.
RiddlewoodSettingsController::DialogRunner &dialogRunner()
{
    static RiddlewoodSettingsController::DialogRunner runner;
    return runner;
}

} // namespace

RiddlewoodSettingsController::RiddlewoodSettingsController()
    : m_settings(std::make_unique<RiddlewoodSettings>())
{
}

RiddlewoodSettingsController::~RiddlewoodSettingsController() = default;

void RiddlewoodSettingsController::setDialogRunnerForTesting(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

bool RiddlewoodSettingsController::showDialog()
{
    // Checked before anything is built: exec() would block a scripted run with nobody there to
    // answer.
    if (!dialogRunner() && TGModal::isScripted())
        return false; // tests never wait for a person

    // Lives on the stack and becomes the parent of the controls once they are in its layouts, so
    // they are destroyed with it on each return below.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Riddlewood Game Settings"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *level = new QComboBox;
    level->setObjectName(QStringLiteral("level"));
    level->addItem(QStringLiteral("Easy"), int(RiddlewoodLevel::Easy));
    level->addItem(QStringLiteral("Medium"), int(RiddlewoodLevel::Medium));
    level->addItem(QStringLiteral("Hard"), int(RiddlewoodLevel::Hard));
    // Looked up by the level's stored number, not its position in the list, so the entries can be
    // reordered.
    level->setCurrentIndex(level->findData(int(m_settings->level())));
    auto *teams = new QSpinBox;
    teams->setObjectName(QStringLiteral("teams"));
    teams->setRange(1, RiddlewoodSettings::kMaximumTeamCount);
    teams->setValue(m_settings->teamCount());
    auto *seconds = new QSpinBox;
    seconds->setObjectName(QStringLiteral("secondsPerRiddle"));
    // The same limits as the setter's clamp, so the value the user sees is the value stored.
    seconds->setRange(RiddlewoodSettings::kMinimumSecondsPerRiddle, RiddlewoodSettings::kMaximumSecondsPerRiddle);
    seconds->setSuffix(QStringLiteral(" s"));
    seconds->setValue(m_settings->secondsPerRiddle());
    auto *scoreboard = new QCheckBox(QStringLiteral("Show the scoreboard between riddles"));
    scoreboard->setObjectName(QStringLiteral("showScoreboard"));
    scoreboard->setChecked(m_settings->showsScoreboard());
    form->addRow(QStringLiteral("Level:"), level);
    form->addRow(QStringLiteral("Teams:"), teams);
    form->addRow(QStringLiteral("Time per riddle:"), seconds);
    layout->addLayout(form);
    layout->addWidget(scoreboard);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const bool accepted = dialogRunner() ? dialogRunner()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return false;
    // The stored number comes back as the level; this and the other reads must happen while the
    // dialog still exists.
    m_settings->setLevel(RiddlewoodLevel(level->currentData().toInt()));
    m_settings->setTeamCount(teams->value());
    m_settings->setSecondsPerRiddle(seconds->value());
    m_settings->setShowsScoreboard(scoreboard->isChecked());
    return true;
}
