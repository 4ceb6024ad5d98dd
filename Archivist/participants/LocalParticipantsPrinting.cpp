// Printing the selected list: one row per participant, a header chosen by each page's first row.
#include "Archivist/participants/LocalParticipantsController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/participants/ParticipantNode.h"
#include "Platform/TGModal.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// Turns a null field text into an empty one, so a missing value simply adds nothing to the row or
// header.
QString fieldText(const ParticipantNode &participant, const QString &field)
{
    const QString text = participant.stringValueForParticipantField(field);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

// The view is made on first use and reused for later prints. This object is its delegate, which is
// how printing comes back to printViewInRect.
ParticipantsPrintView *LocalParticipantsController::participantsPrintView()
{
    if (!m_participantsPrintView) {
        m_participantsPrintView = std::make_unique<ParticipantsPrintView>(QRectF(0, 0, 800, 600), this);
        m_participantsPrintView->setMargins(QMarginsF(72, 0, 72, 0));
    }
    return m_participantsPrintView.get();
}

// Rounds up to whole pages of 25 rows: 25 participants give 49 / 25 = 1 page, 26 give 50 / 25 = 2,
// and 60 give 84 / 25 = 3.
int LocalParticipantsController::numberOfPrintedPagesForParticipantCount(int count)
{
    // The count follows the layout's run of rows, so that no page is empty and nobody is lost.
    return count <= 0 ? 0 : (count + ParticipantsPerPrintedPage - 1) / ParticipantsPerPrintedPage;
}

void LocalParticipantsController::printParticipants()
{
    if (m_participants.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Tests never wait for a person; they print through printParticipantsWithPrinter.
    if (TGModal::isScripted())
        return;
    QPrintDialog dialog(&printer, m_participantsView);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printParticipantsWithPrinter(printer))
        TGModal::runAlert(QStringLiteral("Print"), QStringLiteral("The participant list could not be printed."));
}

bool LocalParticipantsController::printParticipantsWithPrinter(QPrinter &printer)
{
    ParticipantsPrintView *printView = participantsPrintView();
    // The page count has to be set before printing starts, because the view is reused and would
    // still hold the count of the previous list.
    printView->setNumberOfPages(numberOfPrintedPagesForParticipantCount(int(m_participants.size())));
    if (!printView->printWithPrinter(printer)) {
        qCWarning(lcArchivist) << "Could not print the participant list";
        return false;
    }
    return true;
}

void LocalParticipantsController::printViewInRect(ParticipantsPrintView *printView, const QRectF &)
{
    // The paper is white already; the page is what its rows say.
    layoutParticipantRowsForPageIndexOutOfPages(printView->pageIndex(), printView->numberOfPages());
}

void LocalParticipantsController::layoutParticipantRowsForPageIndexOutOfPages(int page, int pages)
{
    Q_UNUSED(pages);
    ParticipantsPrintView *printView = participantsPrintView();
    // One view serves all the pages, so without this the rows of the page before would be printed
    // again under the new ones.
    printView->removeAllSubviews();
    const int count = int(m_participants.size());
    // Pages count from 0. With 60 participants, page 2 covers indexes 50 to 59, and page 3 would
    // start at 75, which is clamped to 60 and gives no rows.
    const int first = std::clamp(page * ParticipantsPerPrintedPage, 0, count);
    const int last = std::min(first + ParticipantsPerPrintedPage, count);
    const QString participantIDField = QStringLiteral("ParticipantID");
    const QString remoteIDField = QStringLiteral("RemoteID");
    for (int i = first; i < last; ++i) {
        const ParticipantNode &participant = *m_participants[size_t(i)];
        QString text;
        for (const QString &field : { participantIDField, remoteIDField }) {
            const QString value = fieldText(participant, field);
            if (!value.isEmpty())
                text += value + QStringLiteral("\t\t");
        }
        // The three names go into a single arg call, so a percent sign followed by a digit in one
        // name is not taken for a placeholder by the next.
        text += QStringLiteral("%1 %2 %3")
                    .arg(fieldText(participant, QStringLiteral("FirstName")),
                        fieldText(participant, QStringLiteral("MiddleName")),
                        fieldText(participant, QStringLiteral("LastName")));
        // Rows count from 1 on each page, which puts the first at 60 + 25 = 85 and the 25th at
        // 685, below the header at 15.
        const int k = i - first + 1;
        printView->addTextField(QRectF(20, 60 + 25 * k, 600, 20), text);
    }
    QString header;
    // On a page without rows, first equals the count, so reading the leader would go past the end
    // of m_participants.
    if (first < last) {
        const ParticipantNode &leader = *m_participants[size_t(first)];
        if (!fieldText(leader, participantIDField).isEmpty())
            header += QStringLiteral("Participant ID    |    ");
        if (!fieldText(leader, remoteIDField).isEmpty())
            header += QStringLiteral("Remote ID    |    ");
        header += QStringLiteral("Name");
    }
    printView->addTextField(QRectF(20, 15, 600, 20), header);
}
