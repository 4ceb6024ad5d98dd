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

RiddlewoodSettingsController::DialogHandler &dialogHandler()
{
    static RiddlewoodSettingsController::DialogHandler handler;
    return handler;
}

} // namespace

RiddlewoodSettingsController::RiddlewoodSettingsController()
    : m_settings(std::make_unique<RiddlewoodSettings>())
{
}

RiddlewoodSettingsController::~RiddlewoodSettingsController() = default;

void RiddlewoodSettingsController::setDialogHandlerForTesting(DialogHandler handler)
{
    dialogHandler() = std::move(handler);
}

bool RiddlewoodSettingsController::showDialog()
{
    if (dialogHandler()) {
        // The handler edits a copy, so a cancelled answer leaves the settings as they were.
        RiddlewoodSettingsController scratch;
        scratch.setRiddlewoodSettings(*m_settings);
        if (!dialogHandler()(scratch))
            return false;
        m_settings = scratch.riddlewoodSettings().copy();
        return true;
    }
    if (TGModal::isScripted())
        return false; // tests never wait for a person

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Riddlewood Game Settings"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *level = new QComboBox;
    level->addItem(QStringLiteral("Easy"), int(RiddlewoodLevel::Easy));
    level->addItem(QStringLiteral("Medium"), int(RiddlewoodLevel::Medium));
    level->addItem(QStringLiteral("Hard"), int(RiddlewoodLevel::Hard));
    level->setCurrentIndex(level->findData(int(m_settings->level())));
    auto *teams = new QSpinBox;
    teams->setRange(1, RiddlewoodSettings::kMaximumTeamCount);
    teams->setValue(m_settings->teamCount());
    auto *seconds = new QSpinBox;
    seconds->setRange(RiddlewoodSettings::kMinimumSecondsPerRiddle, RiddlewoodSettings::kMaximumSecondsPerRiddle);
    seconds->setSuffix(QStringLiteral(" s"));
    seconds->setValue(m_settings->secondsPerRiddle());
    auto *scoreboard = new QCheckBox(QStringLiteral("Show the scoreboard between riddles"));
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
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_settings->setLevel(RiddlewoodLevel(level->currentData().toInt()));
    m_settings->setTeamCount(teams->value());
    m_settings->setSecondsPerRiddle(seconds->value());
    m_settings->setShowsScoreboard(scoreboard->isChecked());
    return true;
}
