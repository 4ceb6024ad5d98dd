/*
 * Fills a grid of participants against questions with marks, lets them be changed and turns them
 * into a results document. In markup mode the rows come from a participant list and start
 * unmarked; in regrade mode the questions and rows are read from a results file and start with the
 * marks its answers earn. One of the two implement methods must run before the grid is shown,
 * since they set the rows and questions that the rest works on. Clicks change only the rows and
 * then redraw the grid. The document is touched when resultsDocument() is called, and whether
 * m_resultsDocument is held decides which of its two branches runs.
 */
#include "Archivist/results/MarkupRegradeController.h"

#include "Archivist/results/Markup.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Rosterkit/TGParticipantList.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsOnlineStatus.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shared by all controllers in the process. While it is set, no window is built.
MarkupRegradeController::Runner g_runner;
// Identifiers of the fixed columns, in display order. kFixedTitles and the cell texts in
// reloadGrid() must keep the same order, and the question columns start right after these five.
const QStringList kFixedColumns { QStringLiteral("ID"), QStringLiteral("name"), QStringLiteral("remote"),
    QStringLiteral("test number"), QStringLiteral("score") };
const QStringList kFixedTitles { QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Remote"),
    QStringLiteral("Test #"), QStringLiteral("Score") };
// Written as the answer text of a cell marked incorrect, and recognised again when such a file is
// opened for regrading.
const QString kIncorrectAnswer = QStringLiteral("__x__");
// A question without a correct answer that was marked answered on paper.
const QString kAnsweredWithoutKey = QStringLiteral("__marked__");

// Only questions that pass this test are numbered and marked. With types None, MultipleChoiceAD,
// Attendance, MultipleChoiceAD and IDs 0, 1, 2, 3, the columns are Q1 for ID 1 and Q2 for ID 3, so
// a column number is not a question ID.
bool isMarkedQuestionType(int type)
{
    return type != TGQuestionTypeDefines::None && type != TGQuestionTypeDefines::Attendance;
}

// Finds a participant's own entry for a question. Null means that there is no Questions element or
// no entry with this ID; callers treat that as unanswered or create the entry.
TGXMLElement *questionElementWithID(const TGXMLElement &participant, quint32 questionID)
{
    const TGXMLElement *questions
        = participant.firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false);
    if (!questions)
        return nullptr;
    for (TGXMLElement *question : questions->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false)) {
        if (question->stringValueOfAttributeForName(QStringLiteral("ID")).trimmed().toUInt() == questionID)
            return question;
    }
    return nullptr;
}

} // namespace

MarkupRegradeController::MarkupRegradeController() = default;

// The panel has no parent widget, so it must be deleted here. That also ends the button
// connections, whose lambdas hold a pointer to this controller.
MarkupRegradeController::~MarkupRegradeController()
{
    delete m_markupRegradePanel.data();
}

// Set the runner before an implement method is called, because reloadGrid() consults it too. An
// empty runner brings the dialog back.
void MarkupRegradeController::setRunner(Runner runner)
{
    g_runner = std::move(runner);
}

// Returns null when the user cancels, and also when the markup file can't be read again for the
// result. The returned document belongs to the caller and outlives the local controller.
std::unique_ptr<TGXMLDocument> MarkupRegradeController::showMarkupWithParticipantList(
    const Markup &markup, const TGParticipantList &list)
{
    MarkupRegradeController controller;
    controller.implementMarkupWithParticipantList(markup, list);
    return controller.showMarkupRegrade() == Accepted ? controller.resultsDocument() : nullptr;
}

std::unique_ptr<TGXMLDocument> MarkupRegradeController::showRegradeWithResultsAtPath(const QString &path)
{
    MarkupRegradeController controller;
    controller.implementParticipantResultsAtPath(path);
    return controller.showMarkupRegrade() == Accepted ? controller.resultsDocument() : nullptr;
}

QString MarkupRegradeController::columnHeaderText(const TGResultsQuestion &question, int questionNumber)
{
    // A null answer string and an empty one differ here: null gives the header "None" for a marked
    // type, while empty gives no column.
    QString text = question.answerString();
    if (!text.isNull()) {
        if (question.questionType() == TGQuestionTypeDefines::Math)
            text = TGResultsQuestion::decodedMathAnswer(text);
        // Texts of up to 10 characters are shown whole; one of 11 or more is cut to its first 9.
        if (text.size() >= 11)
            text = text.left(9);
        if (text.isEmpty())
            return QString();
    } else {
        if (!isMarkedQuestionType(question.questionType()))
            return QString();
        text = QStringLiteral("None");
    }
    // The number goes in first, so a percent sign in the answer text can't be taken for a
    // placeholder.
    return QStringLiteral("Q%1 (%2)").arg(questionNumber).arg(text);
}

// The C locale keeps the AM/PM text the same on every machine. Hours run on the 12-hour clock:
// 14:05:09 becomes "02:05:09 PM".
QString MarkupRegradeController::loginTimeString(const QDateTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

// Returns false, leaving the identifier untouched, when the question gets no column.
bool MarkupRegradeController::addTableColumnForQuestionInfo(
    const TGResultsQuestion &question, int questionNumber, QString *identifier)
{
    const QString header = columnHeaderText(question, questionNumber);
    if (header.isNull())
        return false;
    *identifier = QStringLiteral("Q%1").arg(questionNumber);
    // Markup mode calls this once per participant for the same questions, so a column that is
    // already there is not added again.
    bool exists = false;
    for (const QuestionColumn &column : m_questionColumns)
        exists = exists || column.identifier == *identifier;
    if (!exists)
        m_questionColumns << QuestionColumn { *identifier, header };
    return true;
}

// Builds one row for each list member, then gives each row an unmarked cell for every question
// that has a column.
void MarkupRegradeController::implementMarkupWithParticipantList(const Markup &markup, const TGParticipantList &list)
{
    m_markedUpParticipants.clear();
    // Without a held results document, resultsDocument() takes the branch that builds a new one
    // from the markup file.
    m_resultsDocument.reset();
    m_className = list.title();
    m_onlineClassID = 0; // local lists belong to no online class
    m_onlineStatusElement.reset();
    for (const auto &participant : list.participants()) {
        const std::unique_ptr<TGXMLElement> element = participant->participantElement();
        // The login time must be set before the row is built from the element. Paper answers have
        // no real login, so the current time stands in.
        element->setAttributeWithStringValue(
            QStringLiteral("LoginTime"), loginTimeString(QDateTime::currentDateTime()));
        m_markedUpParticipants.push_back(std::make_unique<MarkedUpParticipant>(*element));
    }
    m_markupPath = markup.path();
    m_questions = markup.questions();
    for (const auto &row : m_markedUpParticipants) {
        // The count restarts for each row, so the same question gets the same identifier in all of
        // them. It also advances for a question that gets no column, which leaves a gap in the
        // numbers.
        int n = 0;
        for (const auto &question : m_questions) {
            if (!isMarkedQuestionType(question->questionType()))
                continue;
            QString identifier;
            if (addTableColumnForQuestionInfo(*question, ++n, &identifier))
                row->addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(
                    TGAnswerMark::NotMarked, identifier, question->questionID(), question->hasCorrectAnswer());
        }
    }
    reloadGrid();
}

// Loads the file that will later be edited in place. An empty or unreadable path leaves no rows
// and no questions.
void MarkupRegradeController::implementParticipantResultsAtPath(const QString &path)
{
    m_markedUpParticipants.clear();
    m_resultsDocument.reset();
    m_questions.clear();
    if (path.isEmpty())
        return;
    m_resultsDocument = TGResultsFileManager::participantResultListDocumentAtPath(path);
    if (!m_resultsDocument) {
        reloadGrid();
        return;
    }
    const TGXMLElement *root = m_resultsDocument->rootElement();
    if (const TGXMLElement *list = root->firstChildElementNamedRecursiveSearch(QStringLiteral("QuestionList"), false)) {
        for (const TGXMLElement *element : list->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false))
            m_questions.push_back(TGResultsQuestion::questionForTGRQuestionElementIsSpontaneous(*element, false));
    }
    // The columns are made before the rows, so they exist even when the file has no participants.
    int n = 0;
    for (const auto &question : m_questions) {
        QString identifier;
        if (isMarkedQuestionType(question->questionType()))
            addTableColumnForQuestionInfo(*question, ++n, &identifier);
    }
    for (const TGXMLElement *element : root->childElementsNamedRecursiveSearch(QStringLiteral("Participant"), false)) {
        auto row = std::make_unique<MarkedUpParticipant>(*element);
        n = 0;
        for (const auto &question : m_questions) {
            if (!isMarkedQuestionType(question->questionType()))
                continue;
            // This count must skip the same question types as the column loop above, or marks
            // would land under the wrong header.
            const QString identifier = QStringLiteral("Q%1").arg(++n);
            const TGXMLElement *answer = questionElementWithID(*element, question->questionID());
            const QString text = answer
                ? answer->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Answer"), false)
                : QString();
            // A participant without an entry for the question is graded on a null text. The
            // incorrect marker is no real answer, so it overrides the grade, but only for a
            // question that has a correct answer.
            TGAnswerMark mark = question->gradeAnswer(text);
            if (text == kIncorrectAnswer && question->hasCorrectAnswer())
                mark = TGAnswerMark::Incorrect;
            row->addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(
                mark, identifier, question->questionID(), question->hasCorrectAnswer());
        }
        m_markedUpParticipants.push_back(std::move(row));
    }
    reloadGrid();
}

// The row stays owned by the controller, and the pointer is invalid once an implement method has
// cleared the rows.
MarkedUpParticipant *MarkupRegradeController::participantWithID(const QString &participantID) const
{
    for (const auto &row : m_markedUpParticipants) {
        if (row->participantID() == participantID)
            return row.get();
    }
    return nullptr;
}

void MarkupRegradeController::markAllAnswers(int tag)
{
    const TGAnswerMark mark = tag == 1 ? TGAnswerMark::Correct
        : tag == 2                     ? TGAnswerMark::Incorrect
                                       : TGAnswerMark::NotMarked;
    for (const auto &row : m_markedUpParticipants)
        row->markAllAnswersAs(TGMarkStep::SetMark, mark);
    // Scores and column averages depend on the marks, so the whole grid is drawn again.
    reloadGrid();
}

void MarkupRegradeController::clickedCell(const QString &columnIdentifier, int row)
{
    // The averages row has the index equal to the number of participants, so this test leaves it
    // out along with negative rows.
    if (row < 0 || row >= int(m_markedUpParticipants.size()))
        return;
    MarkedUpParticipant &participant = *m_markedUpParticipants[size_t(row)];
    if (columnIdentifier == QLatin1String("name"))
        participant.markAllAnswersAs(TGMarkStep::NextState);
    else if (columnIdentifier.startsWith(QLatin1Char('Q')))
        participant.markAnswerAsWithIdentifier(TGMarkStep::NextState, TGAnswerMark::NotMarked, columnIdentifier);
    reloadGrid();
}

// Only marked cells count: with two correct, one incorrect and one unmarked, the result is 2 of 3,
// rounded to 67 percent. Returns null when nothing in the column is marked, which also avoids
// dividing by zero.
QString MarkupRegradeController::averageCorrectnessForAnswerColumnWithID(const QString &identifier) const
{
    int marked = 0;
    int correct = 0;
    for (const auto &row : m_markedUpParticipants) {
        for (const MarkedUpAnswer &answer : row->markedUpAnswers()) {
            if (answer.identifier() != identifier || answer.markedAnswer() == TGAnswerMark::NotMarked)
                continue;
            ++marked;
            correct += answer.markedAnswer() == TGAnswerMark::Correct ? 1 : 0;
        }
    }
    if (marked == 0)
        return QString();
    return MarkedUpParticipant::percentString(std::round(float(correct) / float(marked) * 100.0f));
}

// In regrade mode the marks are written into the held document and a copy is returned. In markup
// mode the markup file is read again and extended with the class and the participants.
std::unique_ptr<TGXMLDocument> MarkupRegradeController::resultsDocument()
{
    // An ID that is not among the questions gives an empty text, which the markup branch below
    // leaves out.
    const auto correctText = [this](quint32 questionID) {
        for (const auto &question : m_questions) {
            if (question->questionID() == questionID)
                return question->correctAnswerText();
        }
        return QString(QLatin1String(""));
    };
    if (m_resultsDocument) {
        TGXMLElement *root = m_resultsDocument->rootElement();
        for (TGXMLElement *element : root->childElementsNamedRecursiveSearch(QStringLiteral("Participant"), false)) {
            MarkedUpParticipant *row = participantWithID(
                element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ParticipantID"), false));
            // Participants without a matching row keep their answers as they are.
            if (!row)
                continue;
            if (element->stringValueOfAttributeForName(QStringLiteral("LoginTime")).trimmed().isEmpty())
                element->setAttributeWithStringValue(
                    QStringLiteral("LoginTime"), loginTimeString(QDateTime::currentDateTime()));
            for (const MarkedUpAnswer &cell : row->markedUpAnswers()) {
                TGXMLElement *question = questionElementWithID(*element, cell.questionID());
                // The file may have no entry for a question the participant didn't answer, so the
                // missing elements are created before the mark is written.
                if (!question) {
                    TGXMLElement *questions
                        = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false);
                    if (!questions)
                        questions = element->createAndAddChildNamed(QStringLiteral("Questions"));
                    question = questions->createAndAddChildNamedWithAttributes(
                        QStringLiteral("Question"), { { QStringLiteral("ID"), QString::number(cell.questionID()) } });
                }
                TGXMLElement *answer = question->firstChildElementNamedRecursiveSearch(QStringLiteral("Answer"), false);
                // Clearing a mark removes the answer but keeps the Question element.
                if (cell.markedAnswer() == TGAnswerMark::NotMarked) {
                    question->removeChildElementsNamedRecursively(QStringLiteral("Answer"), false);
                    continue;
                }
                // Worked out before a missing Answer element is created. A correct mark on a
                // question without a key keeps what the participant gave: "Paris" stays "Paris",
                // while an empty answer gets the marker for answered.
                const bool keepsGivenAnswer
                    = !cell.questionHasCorrectAnswer() && answer && !answer->stringValue().isEmpty();
                if (!answer)
                    answer = question->createAndAddChildNamed(QStringLiteral("Answer"));
                if (cell.markedAnswer() == TGAnswerMark::Incorrect)
                    answer->setStringValue(kIncorrectAnswer);
                else if (cell.questionHasCorrectAnswer())
                    answer->setStringValue(correctText(cell.questionID()));
                else if (!keepsGivenAnswer)
                    // No key to copy and nothing given before: the mark itself is kept.
                    answer->setStringValue(kAnsweredWithoutKey);
            }
        }
        // The caller gets a copy, so the controller keeps its document and can be asked again.
        return m_resultsDocument->copy();
    }

    // The file supplies the question list of the result, so it must still be readable after the
    // marking is done.
    std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(m_markupPath);
    if (!document || !document->rootElement())
        return nullptr;
    TGXMLElement *root = document->rootElement();
    root->setAttributeWithStringValue(QStringLiteral("Date"), Markup::markupDateString(QDateTime::currentDateTime()));
    // A class ID of 0 leaves out the OnlineClassID attribute, but ClassID is still written as "0"
    // when there is a class name.
    const QString onlineClassID = QString::number(m_onlineClassID);
    if (m_onlineClassID != 0)
        root->setAttributeWithStringValue(QStringLiteral("OnlineClassID"), onlineClassID);
    if (m_onlineStatusElement)
        root->appendChild(m_onlineStatusElement->copy());
    if (!m_className.isNull()) {
        root->createAndAddChildNamedWithStringValue(QStringLiteral("ClassName"), m_className);
        root->createAndAddChildNamedWithStringValue(QStringLiteral("ClassID"), onlineClassID);
    }
    for (const auto &row : m_markedUpParticipants) {
        std::unique_ptr<TGXMLElement> participant = row->participantElement();
        // Questions already in the participant's element are dropped, so the result holds only the
        // marks of this grid.
        participant->removeChildElementsNamedRecursively(QStringLiteral("Questions"), false);
        TGXMLElement *questions = participant->createAndAddChildNamed(QStringLiteral("Questions"));
        for (const MarkedUpAnswer &cell : row->markedUpAnswers()) {
            QString text;
            if (cell.markedAnswer() == TGAnswerMark::Incorrect)
                text = kIncorrectAnswer;
            else if (cell.markedAnswer() == TGAnswerMark::Correct)
                text = cell.questionHasCorrectAnswer() ? correctText(cell.questionID()) : kAnsweredWithoutKey;
            // Unmarked cells have no text and get no Question element. In the regrade branch the
            // element stays and only its answer goes.
            if (text.isEmpty())
                continue;
            TGXMLElement *question = questions->createAndAddChildNamedWithAttributes(
                QStringLiteral("Question"), { { QStringLiteral("ID"), QString::number(cell.questionID()) } });
            question->createAndAddChildNamedWithStringValue(QStringLiteral("Answer"), text);
        }
        root->appendChild(std::move(participant));
    }
    return document;
}

// --- The panel ---------------------------------------------------------------------------------

int MarkupRegradeController::showMarkupRegrade()
{
    // The runner replaces the dialog, and its return value is passed on as the end code.
    if (g_runner)
        return g_runner(*this);
    // The panel doesn't exist yet if nothing has drawn the grid, as after an empty results path.
    if (!m_markupRegradePanel)
        reloadGrid();
    return m_markupRegradePanel->exec() == QDialog::Accepted ? Accepted : Cancelled;
}

// Builds the panel on first use, then refills the whole table from the rows. It only reads the
// marks, so it can be called after any change.
void MarkupRegradeController::reloadGrid()
{
    if (g_runner)
        return; // the grid is driven without a window
    if (!m_markupRegradePanel) {
        m_markupRegradePanel = new QDialog;
        m_markupRegradePanel->setWindowTitle(QStringLiteral("Quick Mark"));
        auto *layout = new QVBoxLayout(m_markupRegradePanel);
        m_markupRegradeTable = new QTableWidget;
        m_markupRegradeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(m_markupRegradeTable);
        auto *buttons = new QDialogButtonBox;
        // Buttons with the action role don't close the dialog, so the user can go on marking after
        // using them. Save and Cancel end it through accepted and rejected.
        QPushButton *allCorrect = buttons->addButton(QStringLiteral("All Correct"), QDialogButtonBox::ActionRole);
        QPushButton *allIncorrect = buttons->addButton(QStringLiteral("All Incorrect"), QDialogButtonBox::ActionRole);
        QPushButton *clear = buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::ActionRole);
        buttons->addButton(QDialogButtonBox::Save);
        buttons->addButton(QDialogButtonBox::Cancel);
        QObject::connect(allCorrect, &QPushButton::clicked, m_markupRegradePanel, [this] { markAllAnswers(1); });
        QObject::connect(allIncorrect, &QPushButton::clicked, m_markupRegradePanel, [this] { markAllAnswers(2); });
        QObject::connect(clear, &QPushButton::clicked, m_markupRegradePanel, [this] { markAllAnswers(0); });
        QObject::connect(buttons, &QDialogButtonBox::accepted, m_markupRegradePanel, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, m_markupRegradePanel, &QDialog::reject);
        layout->addWidget(buttons);
        QObject::connect(
            m_markupRegradeTable, &QTableWidget::cellClicked, m_markupRegradePanel, [this](int row, int column) {
                // Turns the clicked column into an identifier. With five fixed columns, column 6
                // gives 6 - 5 = 1, the second question column; column 1 gives -1 and is looked up
                // among the fixed ones as "name".
                const int question = column - int(kFixedColumns.size());
                clickedCell(
                    question >= 0 ? m_questionColumns.value(question).identifier : kFixedColumns.value(column), row);
            });
        m_markupRegradePanel->resize(760, 420);
    }
    QTableWidget *table = m_markupRegradeTable;
    QStringList headers = kFixedTitles;
    for (const QuestionColumn &column : m_questionColumns)
        headers << column.header;
    // Clearing also removes the header texts, so they are set again each time, and after the
    // column count because labels beyond it are ignored.
    table->clear();
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(int(m_markedUpParticipants.size()) + 1);
    QStyle *style = QApplication::style();
    for (int r = 0; r < int(m_markedUpParticipants.size()); ++r) {
        const MarkedUpParticipant &row = *m_markedUpParticipants[size_t(r)];
        const QStringList fixed { row.participantID(), row.name(), QString::number(row.remoteID()),
            row.testNumberString(), row.percentCorrectString() };
        for (int c = 0; c < int(fixed.size()); ++c)
            table->setItem(r, c, new QTableWidgetItem(fixed[c]));
        for (int q = 0; q < int(m_questionColumns.size()); ++q) {
            // A cell without a mark still gets an item, just without an icon.
            auto *item = new QTableWidgetItem;
            if (const MarkedUpAnswer *answer
                = const_cast<MarkedUpParticipant &>(row).markedUpAnswerForIdentifier(m_questionColumns[q].identifier)) {
                if (answer->markedAnswer() == TGAnswerMark::Correct)
                    item->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
                else if (answer->markedAnswer() == TGAnswerMark::Incorrect)
                    item->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));
            }
            table->setItem(r, int(kFixedColumns.size()) + q, item);
        }
    }
    // The extra last row has its label in the score column, index 4, and one average under each
    // question.
    const int averages = int(m_markedUpParticipants.size());
    table->setItem(averages, 4, new QTableWidgetItem(QStringLiteral("Averages:")));
    for (int q = 0; q < int(m_questionColumns.size()); ++q)
        table->setItem(averages, int(kFixedColumns.size()) + q,
            new QTableWidgetItem(averageCorrectnessForAnswerColumnWithID(m_questionColumns[q].identifier)));
}
