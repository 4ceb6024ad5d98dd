#pragma once

#include "AcuityLink/AcuityUnwiredProtocol.h"

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class AcuityOnlineService;
class QPushButton;
class QTableView;

// The upload table: one row per entry of the results store, kept sorted by the entry's date
// text in ascending text order.
class AcuityResultStatusTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Column identifiers.
    static inline const QString DateColumn = QStringLiteral("date");
    static inline const QString AssessmentColumn = QStringLiteral("assessment");
    static inline const QString TransmissionStatusColumn = QStringLiteral("transmissionStatus");
    static inline const QString FullFileColumn = QStringLiteral("fullFile");
    static QStringList columnIdentifiers();

    using QAbstractTableModel::QAbstractTableModel;

    const QList<QVariantMap> &entries() const { return m_entries; }
    void setEntries(const QList<QVariantMap> &entries);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QVariantMap> m_entries;
};

// The upload status panel: the logged-in user's uploads from the results store. Clicking a
// failed upload's status offers to send its kept results file again; clicking its file opens
// the results text file.
class AcuityResultStatus : public QObject, public AcuityUnwiredProtocol
{
    Q_OBJECT

public:
    static inline const QString ResubmitTitle = QStringLiteral("Resubmit Results");
    static inline const QString ResubmitMessage
        = QStringLiteral("Would you like to make another attempt at submitting these results?");
    static inline const QString ResubmitButton = QStringLiteral("Resubmit");
    static inline const QString NotNowButton = QStringLiteral("Not Now");
    // The resubmit alert's buttons, in the order it shows them.
    enum class ResubmitAnswer { Resubmit = 0, NotNow = 1 };

    // Uses the shared client unless another is given. Lists the entries at once.
    explicit AcuityResultStatus(AcuityOnlineService *client = nullptr);
    ~AcuityResultStatus() override;

    // AcuityUnwiredProtocol
    void releaseTopLevelNibObjects() override;
    QWidget *view() const override { return m_view; }

    // Fills the table with the entries of the shared settings' user name.
    void updateResults();
    // The table's click, by the clicked column's identifier and row; anything outside the two
    // active columns or the rows does nothing. A resubmission alerts with its outcome.
    void selectTableRow(const QString &columnIdentifier, int row);
    // Closes the panel.
    void done();

    AcuityResultStatusTableModel *resultsController() const { return m_resultsController; }
    QTableView *resultsTable() const { return m_resultsTable; }
    QPushButton *doneButton() const { return m_doneButton; }

private:
    void buildView();
    static ResubmitAnswer askToResubmit();
    // The results store's folder joined with name, or null when name is not one plain file
    // name (a stored entry must not reach outside the folder).
    static QString pathInResultsDirectory(const QString &name);

    QPointer<QWidget> m_view;
    AcuityResultStatusTableModel *m_resultsController = nullptr;
    QTableView *m_resultsTable = nullptr;
    QPushButton *m_doneButton = nullptr;
    AcuityOnlineService *m_client = nullptr;
};
