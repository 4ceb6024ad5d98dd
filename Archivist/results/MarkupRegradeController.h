#pragma once

#include "Archivist/results/MarkedUpParticipant.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Markup;
class QDialog;
class QTableWidget;
class TGParticipantList;
class TGXMLDocument;
class TGXMLElement;

// The modal grid of participants against questions, for marking paper answers into a new
// results file (markup mode) or changing the marks of a results file (regrade mode).
class MarkupRegradeController
{
public:
    enum EndCode : int { Cancelled = 0, Accepted = 1 };
    struct QuestionColumn
    {
        QString identifier; // "Q1"
        QString header; // "Q1 (B)"
    };
    // Tests run the grid through this instead of a person: it gets the filled grid and
    // returns the end code.
    using Runner = std::function<int(MarkupRegradeController &)>;

    MarkupRegradeController();
    ~MarkupRegradeController();

    static std::unique_ptr<TGXMLDocument> showMarkupWithParticipantList(
        const Markup &markup, const TGParticipantList &list);
    static std::unique_ptr<TGXMLDocument> showRegradeWithResultsAtPath(const QString &path);
    static void setRunner(Runner runner);

    void implementMarkupWithParticipantList(const Markup &markup, const TGParticipantList &list);
    void implementParticipantResultsAtPath(const QString &path);
    int showMarkupRegrade();

    // markAllAnswers: tag 1 correct, 2 incorrect, else clear.
    void markAllAnswers(int tag);
    // A click on a cell: "name" steps the row, a question column the cell; the averages row
    // (row == number of participants) is left alone.
    void clickedCell(const QString &columnIdentifier, int row);
    QString averageCorrectnessForAnswerColumnWithID(const QString &identifier) const;
    // The document to write: regrade mode the edited results, markup mode a new one.
    std::unique_ptr<TGXMLDocument> resultsDocument();

    // Header text of a question column; null when the question gets none.
    static QString columnHeaderText(const TGResultsQuestion &question, int questionNumber);
    static QString loginTimeString(const QDateTime &time);

    std::vector<std::unique_ptr<MarkedUpParticipant>> &markedUpParticipants() { return m_markedUpParticipants; }
    MarkedUpParticipant *participantWithID(const QString &participantID) const;
    const QList<QuestionColumn> &questionColumns() const { return m_questionColumns; }
    QString className() const { return m_className; }

private:
    bool addTableColumnForQuestionInfo(const TGResultsQuestion &question, int questionNumber, QString *identifier);
    void reloadGrid();

    QPointer<QDialog> m_markupRegradePanel;
    QPointer<QTableWidget> m_markupRegradeTable;
    std::vector<std::unique_ptr<MarkedUpParticipant>> m_markedUpParticipants;
    std::unique_ptr<TGXMLDocument> m_resultsDocument;
    QString m_markupPath;
    QString m_className;
    int m_onlineClassID = 0;
    std::unique_ptr<TGXMLElement> m_onlineStatusElement;
    QList<QuestionColumn> m_questionColumns;
    // Correct answers by question ID, for the resulting document.
    std::vector<std::shared_ptr<const TGResultsQuestion>> m_questions;
};
