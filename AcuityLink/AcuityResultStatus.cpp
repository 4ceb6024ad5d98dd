/*
 * Lists the logged-in user's recorded uploads in a table and lets a click send a failed one again
 * or open its text file. AcuityResultStatus builds the view, fetches the entries from
 * AcuityResultsFileManager and hands them to AcuityResultStatusTableModel, which sorts them and
 * answers the view by column identifier. A click goes the other way: the column index becomes an
 * identifier, and selectTableRow() looks the row up in the same sorted list, so table rows and
 * entries() must match index for index. The constructor makes the model first because buildView()
 * attaches it to the table.
 */
#include "AcuityLink/AcuityResultStatus.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityResultsFileManager.h"
#include "AcuityLink/AcuityServiceAlerts.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// ---- The upload table ---------------------------------------------------------------------------

QStringList AcuityResultStatusTableModel::columnIdentifiers()
{
    // This is the order on screen. Cells, headers and clicks look their column up here by
    // position, while the widths in buildView() are set by number, so a column moved here needs
    // its width moved too.
    return { DateColumn, AssessmentColumn, TransmissionStatusColumn, FullFileColumn };
}

void AcuityResultStatusTableModel::setEntries(const QList<QVariantMap> &entries)
{
    beginResetModel();
    m_entries = entries;
    // Stable, so that uploads of the same day keep their order in the document.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(AcuityResultsFileManager::DateKey).toString()
            < b.value(AcuityResultsFileManager::DateKey).toString();
    });
    endResetModel();
}

int AcuityResultStatusTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int AcuityResultStatusTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers().size());
}

QVariant AcuityResultStatusTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size() || role != Qt::DisplayRole)
        return {};
    const QVariantMap &entry = m_entries.at(index.row());
    // value() gives an empty string for a column out of range, which matches no identifier and so
    // ends in the empty answer below.
    const QString column = columnIdentifiers().value(index.column());
    if (column == DateColumn)
        return entry.value(AcuityResultsFileManager::DateKey).toString();
    if (column == AssessmentColumn)
        return entry.value(AcuityResultsFileManager::AssessmentKey).toString();
    if (column == TransmissionStatusColumn)
        return entry.value(AcuityResultsFileManager::UploadStatusKey).toString();
    if (column == FullFileColumn)
        return entry.value(AcuityResultsFileManager::FileKey).toString();
    return {};
}

QVariant AcuityResultStatusTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString column = columnIdentifiers().value(section);
    if (column == DateColumn)
        return QStringLiteral("Date");
    if (column == AssessmentColumn)
        return QStringLiteral("Assessment");
    if (column == TransmissionStatusColumn)
        return QStringLiteral("Status");
    if (column == FullFileColumn)
        return QStringLiteral("Results File");
    return {};
}

// ---- The panel ----------------------------------------------------------------------------------

AcuityResultStatus::AcuityResultStatus(AcuityOnlineService *client)
    : m_client(client ? client : &AcuityOnlineService::sharedInstance())
{
    m_resultsController = new AcuityResultStatusTableModel(this);
    buildView();
    updateResults();
}

AcuityResultStatus::~AcuityResultStatus()
{
    releaseTopLevelNibObjects();
}

void AcuityResultStatus::releaseTopLevelNibObjects()
{
    // The table and the button are children of the view and go with it, so their pointers are just
    // cleared. m_view is a QPointer and turns null by itself, so a second call, such as the
    // destructor's after an earlier release, deletes nothing. The model belongs to this object and
    // stays.
    delete m_view;
    m_resultsTable = nullptr;
    m_doneButton = nullptr;
}

void AcuityResultStatus::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("AcuityResultStatus"));
    auto *layout = new QVBoxLayout(m_view);
    m_resultsTable = new QTableView;
    m_resultsTable->setModel(m_resultsController);
    m_resultsTable->verticalHeader()->hide();
    m_resultsTable->horizontalHeader()->setStretchLastSection(true);
    m_resultsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widths must follow setModel(): the header has no sections to size before it has a model.
    // The last column gets no width because it stretches.
    m_resultsTable->setColumnWidth(0, 90);
    m_resultsTable->setColumnWidth(1, 200);
    m_resultsTable->setColumnWidth(2, 80);
    layout->addWidget(m_resultsTable, 1);
    connect(m_resultsTable, &QTableView::clicked, this, [this](const QModelIndex &index) {
        selectTableRow(AcuityResultStatusTableModel::columnIdentifiers().value(index.column()), index.row());
    });

    m_doneButton = addDoneButtonRow(layout);
    connect(m_doneButton, &QPushButton::clicked, this, &AcuityResultStatus::done);

    m_view->resize(600, 360);
}

void AcuityResultStatus::updateResults()
{
    // Emptied first, so that no rows of an earlier user remain when there are no connection
    // settings.
    m_resultsController->setEntries({});
    const std::optional<AcuityConnectionInfo> &info = AcuityDataService::sharedInstance().connectionInfo();
    if (!info)
        return;
    // An empty user name gives no list at all, which is shown as an empty table.
    m_resultsController->setEntries(
        AcuityResultsFileManager::resultsStatusForUser(info->username()).value_or(QList<QVariantMap>()));
}

void AcuityResultStatus::selectTableRow(const QString &columnIdentifier, int row)
{
    const QList<QVariantMap> &entries = m_resultsController->entries();
    if (row < 0 || row >= entries.size())
        return;
    // A copy, not a reference, so that it stays valid if the model's list is replaced while the
    // alert waits for an answer.
    const QVariantMap entry = entries.at(row);

    if (columnIdentifier == AcuityResultStatusTableModel::TransmissionStatusColumn) {
        if (entry.value(AcuityResultsFileManager::UploadStatusKey).toString()
            == AcuityResultsFileManager::SuccessStatus)
            return;
        if (askToResubmit() != ResubmitAnswer::Resubmit)
            return;
        const QString tgr = entry.value(AcuityResultsFileManager::TGRKey).toString();
        // An entry stored without a TGR file name lacks this key, which reads as an empty string:
        // there is no file to send.
        if (tgr.isEmpty())
            return;
        const QString path = pathInResultsDirectory(tgr);
        if (path.isNull()) {
            qCWarning(lcAcuityLink) << "Not resubmitting a results file whose stored name is not a plain file name";
            return;
        }
        AcuityServiceAlerts::showUploadResultsAlert(m_client->uploadResultsFile(path));
    } else if (columnIdentifier == AcuityResultStatusTableModel::FullFileColumn) {
        const QString path = pathInResultsDirectory(entry.value(AcuityResultsFileManager::FileKey).toString());
        if (path.isNull()) {
            qCWarning(lcAcuityLink) << "No results text file to open for this upload";
            return;
        }
        TGWorkspace::sharedWorkspace().openFile(path);
    }
}

AcuityResultStatus::ResubmitAnswer AcuityResultStatus::askToResubmit()
{
    // The answer is compared as a button index, so this list must stay in the order of
    // ResubmitAnswer: 0 sends again, 1 does not.
    const int pressed = TGModal::runAlert(ResubmitTitle, ResubmitMessage, { ResubmitButton, NotNowButton });
    // Dismissed without a button is no resubmission either.
    return pressed == int(ResubmitAnswer::Resubmit) ? ResubmitAnswer::Resubmit : ResubmitAnswer::NotNow;
}

void AcuityResultStatus::done()
{
    closeViewWindow();
}

QString AcuityResultStatus::pathInResultsDirectory(const QString &name)
{
    // The null string is the refusal that selectTableRow() tests for before it uses a path.
    if (!Toolbelt::isSafeFileNameComponent(name))
        return {};
    return QDir(AcuityResultsFileManager::acuityResultsDirectory()).filePath(name);
}
