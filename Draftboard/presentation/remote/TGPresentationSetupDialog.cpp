/*
 * Shows the presentation settings in a small form and turns the state of its controls back into
 * settings. The constructor copies the given settings and fills the controls from them; settings()
 * lays the controls' values over that copy. Nothing is written to the defaults here, so whoever
 * opens the dialog has to read settings() and store the result.
 */
#include "Draftboard/presentation/remote/TGPresentationSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

TGPresentationSetupDialog::TGPresentationSetupDialog(
    const TGPresentationSettings &settings, const QList<quint32> &testNumbers, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Presentation Setup"));
    setObjectName(QStringLiteral("presentationSetup"));
    auto *layout = new QVBoxLayout(this);
    QStringList numbers;
    for (const quint32 number : testNumbers)
        numbers << QString::number(number);
    // Test numbers 12 and 40 show as "Test number: 12, 40"; an empty list leaves just the label.
    layout->addWidget(new QLabel(QStringLiteral("Test number: %1").arg(numbers.join(QStringLiteral(", "))), this));

    auto *form = new QFormLayout;
    m_presentationType = new QComboBox(this);
    m_presentationType->addItem(QStringLiteral("Teacher led"), int(TGPresentationSettings::TeacherLedPresentation));
    m_presentationType->addItem(QStringLiteral("Self paced"), int(TGPresentationSettings::SelfPacedPresentation));
    // The index follows the order of the two addItem calls above. Types other than self paced,
    // glass mode included, select the first item.
    m_presentationType->setCurrentIndex(
        settings.presentationType() == TGPresentationSettings::SelfPacedPresentation ? 1 : 0);
    form->addRow(QStringLiteral("Presentation:"), m_presentationType);
    m_randomize = new QCheckBox(QStringLiteral("Present questions in random order"), this);
    m_randomize->setChecked(settings.randomizeQuestionOrder());
    form->addRow(m_randomize);
    m_saveResults = new QCheckBox(QStringLiteral("Save results at the end of the session"), this);
    m_saveResults->setChecked(settings.resultsType() != TGPresentationSettings::NoResults);
    form->addRow(m_saveResults);
    m_useRemotes = new QCheckBox(QStringLiteral("Use student remotes"), this);
    // The box asks the opposite of the stored flag, so it is negated here and again in settings().
    m_useRemotes->setChecked(!settings.notUsingTanagerRemotes());
    form->addRow(m_useRemotes);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the text changes; the button keeps its accept role and still triggers accepted.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Begin"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TGPresentationSettings TGPresentationSetupDialog::settings() const
{
    // Starting from the copy preserves what has no control here, such as the session settings and
    // the collaboration flag.
    TGPresentationSettings settings = m_settings;
    // Reads the item's data, not its index: "Self paced" is at index 1 but stands for the value 2.
    settings.setPresentationType(TGPresentationSettings::PresentationType(m_presentationType->currentData().toInt()));
    settings.setRandomizeQuestionOrder(m_randomize->isChecked());
    settings.setResultsType(
        m_saveResults->isChecked() ? TGPresentationSettings::SavedResults : TGPresentationSettings::NoResults);
    settings.setNotUsingTanagerRemotes(!m_useRemotes->isChecked());
    return settings;
}
