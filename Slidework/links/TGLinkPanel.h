#pragma once

#include "Slidework/links/TGLinkController.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The link panel: three options (a document on disk, a document linked earlier, a web address),
// the earlier linked documents with their filter, the address field, a browse button, and
// confirm and cancel buttons. It only shows and edits its controller's state.
class TGLinkPanel : public QDialog
{
    Q_OBJECT

public:
    explicit TGLinkPanel(TGLinkController *controller, QWidget *parent = nullptr);
    ~TGLinkPanel() override;

    // The controls, for tests.
    QButtonGroup *optionButtons() const { return m_optionButtons; }
    QComboBox *filterPopUp() const { return m_filterPopUp; }
    QListWidget *linksList() const { return m_linksList; }
    QLineEdit *linkURLTextField() const { return m_linkURLTextField; }
    QLabel *documentPathLabel() const { return m_documentPathLabel; }
    QPushButton *browseButton() const { return m_browseButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public Q_SLOTS:
    void reject() override;

private:
    void updateOptions();
    void updateLinksList();
    void updateDocumentPath();
    void endModalRun(TGLinkController::ModalCode code);

    QPointer<TGLinkController> m_controller;
    QButtonGroup *m_optionButtons = nullptr;
    QComboBox *m_filterPopUp = nullptr;
    QListWidget *m_linksList = nullptr;
    QLineEdit *m_linkURLTextField = nullptr;
    QLabel *m_documentPathLabel = nullptr;
    QPushButton *m_browseButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
