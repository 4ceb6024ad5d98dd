#pragma once

#include "Draftboard/presentation/remote/TGPresentationSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

// The presentation set-up: how the class works through the activity, in which order, whether
// results are kept and whether the remotes are used. Accepting keeps the choice as the next
// set-up's starting point.
class TGPresentationSetupDialog : public QDialog
{
    Q_OBJECT

public:
    TGPresentationSetupDialog(
        const TGPresentationSettings &settings, const QList<quint32> &testNumbers, QWidget *parent = nullptr);

    // The settings as the controls show them now.
    TGPresentationSettings settings() const;

    QComboBox *presentationTypePopUp() const { return m_presentationType; }
    QCheckBox *randomizeCheckBox() const { return m_randomize; }
    QCheckBox *saveResultsCheckBox() const { return m_saveResults; }
    QCheckBox *useRemotesCheckBox() const { return m_useRemotes; }

private:
    TGPresentationSettings m_settings;
    QComboBox *m_presentationType = nullptr;
    QCheckBox *m_randomize = nullptr;
    QCheckBox *m_saveResults = nullptr;
    QCheckBox *m_useRemotes = nullptr;
};
