/*
 * Gets a participant list either from a chooser set in advance or from a modal dialog over the
 * stored files. The chooser is shared by the whole process and stays set until setChooser()
 * replaces it; an empty one brings the dialog back. The dialog deals in file paths, and a document
 * is read once the user has accepted a row.
 */
#include "Rosterkit/TGParticipantListPicker.h"

#include "Rosterkit/TGParticipantFileManager.h"
#include "Rosterkit/TGParticipantList.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

TGParticipantListPicker::Chooser &chooser()
{
    // A function's static is built at its first use, so setting the chooser does not depend on the
    // order in which globals are initialised.
    static TGParticipantListPicker::Chooser instance;
    return instance;
}

} // namespace

void TGParticipantListPicker::setChooser(Chooser newChooser)
{
    chooser() = std::move(newChooser);
}

std::unique_ptr<TGParticipantList> TGParticipantListPicker::showParticipantListPicker()
{
    if (chooser())
        return chooser()();
    const QStringList paths = TGParticipantFileManager::participantListPaths();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Choose a Participant List"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *lists = new QListWidget;
    // Row n must stay paths[n], because the accepted row is used as an index into paths below;
    // sorting or filtering the widget would open the wrong file.
    for (const QString &path : paths)
        lists->addItem(QFileInfo(path).completeBaseName());
    if (!paths.isEmpty())
        lists->setCurrentRow(0);
    layout->addWidget(lists);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(lists, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // With an empty store no row is current, so OK gives nullptr just as Cancel does.
    if (dialog.exec() != QDialog::Accepted || lists->currentRow() < 0)
        return nullptr;
    const std::unique_ptr<TGXMLDocument> document
        = TGXMLDocument::documentWithContentsOfFile(paths.value(lists->currentRow()));
    // An unreadable file leaves the document null, which gives a null list: the caller sees the
    // same result as for a cancelled dialog.
    return TGParticipantList::participantListWithParticipantListDocument(document.get());
}
