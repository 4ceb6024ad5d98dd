#pragma once

#include <QDialog>
#include <QString>

// The report wizard: saves the session-score report of one results file as PDF or as
// comma-separated text. The saves are usable without the dialog.
class TGReportGenerator : public QDialog
{
    Q_OBJECT

public:
    // Shows the one wizard (made on first use) and returns it.
    static TGReportGenerator *showReportGenerator();
    static void releaseReportGenerator(); // tests

    void setReportWithResultsFilePath(const QString &path);
    QString resultsFilePath() const { return m_resultsFilePath; }

    // False when the results file can't be read or the file can't be written.
    bool writePDFToPath(const QString &path) const;
    bool writeCSVToPath(const QString &path) const;

    // The buttons' actions: ask for a destination through the modal layer, then save.
    void savePDF();
    void saveCSV();

private:
    TGReportGenerator();
    QString m_resultsFilePath;
};
