/*
 * Runs a small dialog that exports the scores of one results file. Each save button asks for a
 * destination and passes it to a write method, which reads the results file afresh into a
 * TGReportData, so no scores are kept between saves. The results path has to be set before a save.
 * Both writers go through QSaveFile, so a failed write leaves an existing file at the destination
 * as it was.
 */
#include "Reportage/TGReportGenerator.h"

#include "Platform/TGModal.h"
#include "Reportage/TGReportData.h"
#include "Reportage/TGReportSessionScore.h"
#include "Reportage/TGReportageLog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// The one shared dialog. It has no parent widget to delete it, so it lives until
// releaseReportGenerator().
TGReportGenerator *g_generator = nullptr;

// A field of comma-separated text, quoted when it needs to be.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    // Quotes inside the text are doubled before the enclosing pair is added, or that pair would be
    // doubled too: 5" disk becomes "5"" disk".
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

TGReportGenerator::TGReportGenerator()
{
    setWindowTitle(QStringLiteral("Report Wizard"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Save the session score report of the selected results file.")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton *pdf = buttons->addButton(QStringLiteral("Save PDF..."), QDialogButtonBox::ActionRole);
    QPushButton *csv = buttons->addButton(QStringLiteral("Save CSV..."), QDialogButtonBox::ActionRole);
    connect(pdf, &QPushButton::clicked, this, &TGReportGenerator::savePDF);
    connect(csv, &QPushButton::clicked, this, &TGReportGenerator::saveCSV);
    // Close has the reject role, so it arrives here as rejected(). The two action buttons leave
    // the dialog open, and several saves can follow each other.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TGReportGenerator *TGReportGenerator::showReportGenerator()
{
    if (!g_generator)
        g_generator = new TGReportGenerator;
    // In a scripted run the dialog is made and returned but not shown, so its methods can be
    // called without a window.
    if (!TGModal::isScripted())
        g_generator->show();
    return g_generator;
}

void TGReportGenerator::releaseReportGenerator()
{
    delete g_generator;
    // Cleared so that the next showReportGenerator() makes a new dialog instead of returning a
    // deleted one.
    g_generator = nullptr;
}

void TGReportGenerator::setReportWithResultsFilePath(const QString &path)
{
    m_resultsFilePath = path;
}

bool TGReportGenerator::writePDFToPath(const QString &path) const
{
    const TGReportData data(m_resultsFilePath);
    if (!data.isValid())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // The inner block destroys the painter first and the writer second, both before commit().
        // Ending the painter writes the rest of the PDF, which has to reach the file while it is
        // still open.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // Sets 96 dots to the inch, so the fixed pixel sizes in drawReport() keep a screen-like
        // scale on paper. The width below is then the page's 816 dots less its margins.
        writer.setResolution(96);
        writer.setTitle(data.activityName());
        QPainter painter(&writer);
        const int width = writer.width();
        TGReportSessionScore::drawReport(painter, data, width);
    }
    if (!file.commit()) {
        qCWarning(lcReportage) << "Could not write the report" << path << file.errorString();
        return false;
    }
    return true;
}

bool TGReportGenerator::writeCSVToPath(const QString &path) const
{
    const TGReportData data(m_resultsFilePath);
    if (!data.isValid())
        return false;
    // Two tables share the file, parted by an empty line: first the participants, with rows such
    // as 12,Ann Lee,3,75%, then the questions.
    QStringList lines;
    QStringList header { QStringLiteral("Participant ID"), QStringLiteral("Name"), QStringLiteral("Correct"),
        QStringLiteral("Score") };
    lines << header.join(QLatin1Char(','));
    for (const TGReportParticipantScore &score : data.participantScores())
        lines << QStringList { csvField(score.participantID), csvField(score.name), QString::number(score.correct),
            QStringLiteral("%1%").arg(score.percentCorrect) }
                     .join(QLatin1Char(','));
    lines << QString();
    lines << QStringLiteral("Question,Correct Answer,Percent Correct");
    for (const TGReportQuestionScore &score : data.questionScores())
        lines << QStringList { score.label, csvField(score.correctAnswer),
            QStringLiteral("%1%").arg(score.percentCorrect) }
                     .join(QLatin1Char(','));
    QSaveFile file(path);
    // The steps run in order and stop at the first failure, so commit() replaces the destination
    // only after the write reported no error.
    if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0
        || !file.commit()) {
        qCWarning(lcReportage) << "Could not write the report" << path;
        return false;
    }
    return true;
}

void TGReportGenerator::savePDF()
{
    // Suggests the results file's name with its last suffix replaced: week.3.xml gives week.3.pdf.
    const QString path = TGModal::saveFilePath(QStringLiteral("Save Report"),
        QFileInfo(m_resultsFilePath).completeBaseName() + QStringLiteral(".pdf"), { QStringLiteral("pdf") });
    // An empty path ends the save silently; the alert is for a write that failed.
    if (!path.isEmpty() && !writePDFToPath(path))
        TGModal::runAlert(QStringLiteral("Report Wizard"), QStringLiteral("The report could not be saved."));
}

void TGReportGenerator::saveCSV()
{
    const QString path = TGModal::saveFilePath(QStringLiteral("Save Report"),
        QFileInfo(m_resultsFilePath).completeBaseName() + QStringLiteral(".csv"), { QStringLiteral("csv") });
    if (!path.isEmpty() && !writeCSVToPath(path))
        TGModal::runAlert(QStringLiteral("Report Wizard"), QStringLiteral("The report could not be saved."));
}
