/*
 * Builds the link dialog and keeps its controls in step with a controller that holds the real
 * state. User actions go to the controller, whose change signals come back to the update methods,
 * and these read the state afresh and rewrite the controls. Confirm, Cancel and closing the dialog
 * take the same route: they ask the controller to apply or cancel, and its modalRunShouldEnd
 * signal ends the dialog. Because the traffic runs both ways, list updates block the list's
 * signals so that a refresh is not taken for a user's choice.
 */
#include "Slidework/links/TGLinkPanel.h"

#include "Slidework/links/TGLinkController.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

TGLinkPanel::TGLinkPanel(TGLinkController *controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
{
    setWindowTitle(tr("Create Link"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    // The button ids are the controller's LinkCreationOption values, so a clicked id can be cast
    // straight to an option and updateOptions() can find a button by its option.
    m_optionButtons = new QButtonGroup(this);
    m_optionButtons->setExclusive(true);

    // A document on disk.
    auto *diskOption = new QRadioButton(tr("Link to a document on disk"), this);
    m_optionButtons->addButton(diskOption, TGLinkController::LinkToDocumentOnDiskOption);
    layout->addWidget(diskOption);
    auto *diskRow = new QHBoxLayout;
    diskRow->setContentsMargins(24, 0, 0, 0);
    m_documentPathLabel = new QLabel(this);
    m_documentPathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_documentPathLabel->setMinimumWidth(260);
    m_browseButton = new QPushButton(tr("Browse..."), this);
    diskRow->addWidget(m_documentPathLabel, 1);
    diskRow->addWidget(m_browseButton);
    layout->addLayout(diskRow);

    // A document linked earlier in the activity.
    auto *previousOption = new QRadioButton(tr("Link to a document used earlier in this activity"), this);
    m_optionButtons->addButton(previousOption, TGLinkController::LinkToPrevDocumentOption);
    layout->addWidget(previousOption);
    auto *previousBox = new QVBoxLayout;
    previousBox->setContentsMargins(24, 0, 0, 0);
    m_filterPopUp = new QComboBox(this);
    // Each filter value is stored as item data, so the order of the entries can change without
    // touching the code that reads the choice back.
    const struct
    {
        qint32 filter;
        QString title;
    } filters[] = {
        { TGLinkController::AllLinkedItemsFilter, tr("All Linked Items") },
        { TGLinkController::WebLinksFilter, tr("Web Links") },
        { TGLinkController::PDFDocumentsFilter, tr("PDF Documents") },
        { TGLinkController::DocumentsFilter, tr("Documents") },
        { TGLinkController::MediaFilesFilter, tr("Media Files") },
        { TGLinkController::NamedItemsFilter, tr("All Files") },
    };
    for (const auto &filter : filters)
        m_filterPopUp->addItem(filter.title, filter.filter);
    m_linksList = new QListWidget(this);
    m_linksList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_linksList->setMinimumHeight(120);
    previousBox->addWidget(m_filterPopUp);
    previousBox->addWidget(m_linksList);
    layout->addLayout(previousBox);

    // A web address.
    auto *urlOption = new QRadioButton(tr("Link to a web address"), this);
    m_optionButtons->addButton(urlOption, TGLinkController::LinkToURLOption);
    layout->addWidget(urlOption);
    m_linkURLTextField = new QLineEdit(this);
    m_linkURLTextField->setPlaceholderText(tr("www.example.com"));
    auto *urlRow = new QHBoxLayout;
    urlRow->setContentsMargins(24, 0, 0, 0);
    urlRow->addWidget(m_linkURLTextField);
    layout->addLayout(urlRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_confirmButton = new QPushButton(tr("Create Link"), this);
    m_confirmButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);
    layout->addLayout(buttons);

    // Without a controller the panel is still built, but its controls are connected to nothing and
    // the update methods return at once.
    if (m_controller) {
        TGLinkController *model = m_controller;
        // idClicked comes from user clicks and not from setChecked(), so updateOptions() can set a
        // button without calling back here.
        connect(m_optionButtons, &QButtonGroup::idClicked, model, [model](int tag) {
            model->selectLinkCreationOption(static_cast<TGLinkController::LinkCreationOption>(tag));
        });
        connect(m_browseButton, &QPushButton::clicked, model, &TGLinkController::browseForLink);
        // activated, unlike currentIndexChanged, is not sent by setCurrentIndex(), so the initial
        // selection made below does not reach the controller.
        connect(m_filterPopUp, &QComboBox::activated, this, [this, model](int index) {
            model->setLinkFilterType(
                static_cast<TGLinkController::LinkFilterType>(m_filterPopUp->itemData(index).toInt()));
        });
        // This signal is also sent when code changes the row or clears the list, which is why the
        // handlers that do so hold a QSignalBlocker.
        connect(m_linksList, &QListWidget::currentRowChanged, model, &TGLinkController::setSelectedLinkIndex);
        connect(m_linkURLTextField, &QLineEdit::textChanged, model, &TGLinkController::setLinkURLString);
        // With the controller as context object, the connection goes away when the controller is
        // destroyed, so the captured pointer is not used after that.
        connect(m_cancelButton, &QPushButton::clicked, model,
            [model] { model->applyLink(TGLinkController::CancelModalCode); });
        connect(m_confirmButton, &QPushButton::clicked, model,
            [model] { model->applyLink(TGLinkController::ConfirmModalCode); });

        connect(model, &TGLinkController::linkCreationOptionChanged, this, &TGLinkPanel::updateOptions);
        connect(model, &TGLinkController::documentPathChanged, this, &TGLinkPanel::updateDocumentPath);
        connect(model, &TGLinkController::filteredLinksChanged, this, &TGLinkPanel::updateLinksList);
        connect(model, &TGLinkController::selectedLinkIndexChanged, this, [this, model] {
            // Without the blocker, setting the row would send the index back to the controller
            // that has just reported it.
            const QSignalBlocker blocker(m_linksList);
            m_linksList->setCurrentRow(model->selectedLinkIndex());
        });
        connect(model, &TGLinkController::linkURLFieldShouldBecomeFirstResponder, this,
            [this] { m_linkURLTextField->setFocus(Qt::OtherFocusReason); });
        connect(model, &TGLinkController::modalRunShouldEnd, this, &TGLinkPanel::endModalRun);

        m_linkURLTextField->setText(model->linkURLString());
        // A filter value beyond NamedItemsFilter is shown as that filter, and findData()'s -1 for
        // no match becomes entry 0. This affects what is shown, not the controller's value.
        const int filterIndex = m_filterPopUp->findData(std::clamp<qint32>(
            model->linkFilterType(), TGLinkController::AllLinkedItemsFilter, TGLinkController::NamedItemsFilter));
        m_filterPopUp->setCurrentIndex(std::max(filterIndex, 0));
    }
    // The connections report later changes only, so the present state is fetched once here.
    updateOptions();
    updateDocumentPath();
    updateLinksList();
}

TGLinkPanel::~TGLinkPanel() = default;

// Escape and the window's close button arrive here. With a controller the dialog is not closed
// directly: the cancel goes through applyLink(), and the dialog ends when modalRunShouldEnd calls
// endModalRun().
void TGLinkPanel::reject()
{
    if (m_controller)
        m_controller->applyLink(TGLinkController::CancelModalCode);
    else
        QDialog::reject();
}

void TGLinkPanel::updateOptions()
{
    if (!m_controller)
        return;
    const bool onDisk = m_controller->linkToDocumentOnDisk();
    const bool previous = m_controller->linkToPrevDocument();
    const bool url = m_controller->linkToURL();
    // If no option is set, the id is -1, which no button has, so button() returns null and the
    // check marks stay as they are.
    const int checked = onDisk ? TGLinkController::LinkToDocumentOnDiskOption
        : previous             ? TGLinkController::LinkToPrevDocumentOption
        : url                  ? TGLinkController::LinkToURLOption
                               : -1;
    if (QAbstractButton *button = m_optionButtons->button(checked))
        button->setChecked(true);
    // Controls that belong to an option not chosen are greyed out but keep their contents.
    m_browseButton->setEnabled(onDisk);
    m_documentPathLabel->setEnabled(onDisk);
    m_filterPopUp->setEnabled(previous);
    m_linksList->setEnabled(previous);
    m_linkURLTextField->setEnabled(url);
}

void TGLinkPanel::updateLinksList()
{
    if (!m_controller)
        return;
    // clear() would otherwise report row -1 to the controller and overwrite the selected index
    // before it is read at the end.
    const QSignalBlocker blocker(m_linksList);
    m_linksList->clear();
    for (const TGLink &link : m_controller->filteredLinks()) {
        // Passing the list to the constructor appends the item and gives the list ownership of it.
        auto *item = new QListWidgetItem(link.title(), m_linksList);
        item->setToolTip(link.isDocumentLink() ? link.linkURL().toLocalFile() : link.linkURL().toString());
    }
    // Rows were added in the order of filteredLinks(), so the controller's index is also the row
    // number; -1 selects nothing.
    m_linksList->setCurrentRow(m_controller->selectedLinkIndex());
}

void TGLinkPanel::updateDocumentPath()
{
    if (!m_controller)
        return;
    const QString path = m_controller->storedDocumentPath();
    m_documentPathLabel->setText(path.isEmpty() ? tr("No document chosen") : path);
}

void TGLinkPanel::endModalRun(TGLinkController::ModalCode code)
{
    // What is typed counts even when the field still has the focus.
    if (m_controller)
        m_controller->setLinkURLString(m_linkURLTextField->text());
    // Comes last because done() ends the dialog with this code as its result, and the controller
    // must have the final text by then.
    done(code);
}
