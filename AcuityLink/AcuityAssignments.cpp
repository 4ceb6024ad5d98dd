/*
 * Drives a five-level chooser in which a pick at one level fetches the list for the level below,
 * ending in a table of tickable assignments. The text in each combo box is the selection itself:
 * lookups match it against the member lists, so a level's text must be set before the next level
 * is refreshed. User choices pass through a queued action to selectComboBox, which refreshes the
 * next level from the online service and carries on downwards while exactly one item comes back.
 * On Done, the participant list and activity are requested and left in AcuityDataService.
 */
#include "AcuityLink/AcuityAssignments.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityServiceAlerts.h"
#include "Quizbase/TGActivity.h"
#include "Rosterkit/TGParticipantList.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// Names are compared exactly, letter case included, and null entries are skipped. When two items
// share a name, the first in list order wins. Assessments are matched by testName() instead, so
// they have their own loop in assessmentWithTestName.
template <typename List> auto firstNamed(const List &list, const QString &name) -> typename List::value_type
{
    for (const auto &item : list)
        if (item && item->name() == name)
            return item;
    return nullptr;
}

// A level's answer as the chooser lists it: nothing when the service could not give it, and the
// user is told either way when there is nothing to choose.
template <typename List>
List listedOrAlerted(const std::optional<List> &answer, AcuityServiceAlerts::ChooserLevel level)
{
    // A missing answer and an empty one both reach the caller as an empty list. The early return
    // keeps it to one alert, so a failed request does not also claim that there is nothing to
    // choose.
    if (!answer) {
        AcuityServiceAlerts::showNetworkProblemAlert();
        return {};
    }
    if (answer->isEmpty())
        AcuityServiceAlerts::showEmptyListAlert(level);
    return *answer;
}

} // namespace

// ---- The assignments table ----------------------------------------------------------------------

void AcuityAssignmentsTableModel::setAssignments(const TGAssignmentList &assignments)
{
    // The list is swapped between the two reset calls so that attached views drop their old
    // indexes and read rows and contents again. The entries are shared pointers, so the rows
    // remain the very objects the caller holds.
    beginResetModel();
    m_assignments = assignments;
    endResetModel();
}

int AcuityAssignmentsTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children. columnCount follows
    // the same rule.
    return parent.isValid() ? 0 : int(m_assignments.size());
}

int AcuityAssignmentsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AcuityAssignmentsTableModel::data(const QModelIndex &index, int role) const
{
    // A null entry still occupies its row, which keeps row numbers equal to list positions; its
    // cells are simply blank.
    if (!index.isValid() || index.row() >= m_assignments.size() || !m_assignments.at(index.row()))
        return {};
    const TGAssignment &assignment = *m_assignments.at(index.row());
    // The tick column answers the check-state role alone, so it shows a box without text. The
    // other columns answer the display role alone, so they get no check box.
    if (index.column() == SelectedColumn)
        return role == Qt::CheckStateRole ? QVariant(assignment.isSelected() ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return assignment.name();
    case StartDateColumn:
        return assignment.startDate();
    case EndDateColumn:
        return assignment.endDate();
    default:
        return {};
    }
}

bool AcuityAssignmentsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != SelectedColumn || role != Qt::CheckStateRole
        || index.row() >= m_assignments.size() || !m_assignments.at(index.row()))
        return false;
    // Only Qt::Checked, which is 2, ticks the row; 0 and 1 both untick it, so callers must pass a
    // Qt::CheckState and not a bool. The write goes through the shared pointer into the assignment
    // itself, and dataChanged has to follow for views to repaint the cell.
    m_assignments.at(index.row())->setSelected(value.toInt() == Qt::Checked);
    Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags AcuityAssignmentsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the view would ignore clicks on the check box. No column is marked
    // editable, so names and dates cannot be changed from the table.
    if (index.column() == SelectedColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant AcuityAssignmentsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Assignment");
    case StartDateColumn:
        return QStringLiteral("Start Date");
    case EndDateColumn:
        return QStringLiteral("End Date");
    default:
        return QString();
    }
}

// ---- The chooser --------------------------------------------------------------------------------

AcuityAssignments::AcuityAssignments(AcuityOnlineService *client)
    : m_client(client ? client : &AcuityOnlineService::sharedInstance())
{
    // The order matters: buildView attaches this model to the table, and updateDistricts writes
    // into the boxes that buildView creates. The first fetch may cascade, so several levels can
    // already be filled when the constructor returns.
    m_assignments = new AcuityAssignmentsTableModel(this);
    buildView();
    updateDistricts();
}

AcuityAssignments::~AcuityAssignments()
{
    // The view is created without a parent, so it has to be deleted here. The table model is a
    // child of this object and goes with it.
    releaseTopLevelNibObjects();
}

void AcuityAssignments::releaseTopLevelNibObjects()
{
    // Deleting the view takes its child widgets with it, so the raw pointers to them are cleared
    // straight afterwards. m_view is a QPointer and becomes null by itself, which turns a second
    // call, such as the one from the destructor, into a no-op. From then on comboBox() returns
    // nullptr, and its callers check for that.
    delete m_view;
    m_districtsComboBox = m_schoolsComboBox = m_classesComboBox = m_subjectsComboBox = m_assessmentsComboBox = nullptr;
    m_assignmentsTable = nullptr;
    m_doneButton = nullptr;
}

void AcuityAssignments::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("AcuityAssignments"));
    auto *layout = new QVBoxLayout(m_view);
    auto *form = new QFormLayout;
    // Both arrays are indexed by Tag value, so their order has to match the enum: ClassesTag is 2
    // and picks "Class:" and m_classesComboBox.
    const QString labels[ComboBoxCount] = { QStringLiteral("District:"), QStringLiteral("School:"),
        QStringLiteral("Class:"), QStringLiteral("Subject:"), QStringLiteral("Assessment:") };
    QComboBox **boxes[ComboBoxCount]
        = { &m_districtsComboBox, &m_schoolsComboBox, &m_classesComboBox, &m_subjectsComboBox, &m_assessmentsComboBox };
    for (const Tag tag : Tags) {
        auto *box = new QComboBox;
        // Must precede the lineEdit() calls below, because a combo box has a line edit only while
        // it is editable. NoInsert keeps typed text out of the items, so they stay in step with
        // the level's member list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // Completion follows the chooser's own rule (first item by prefix, in list order).
        box->setCompleter(nullptr);
        box->setMinimumContentsLength(24);
        *boxes[tag] = box;
        form->addRow(labels[tag], box);

        // Picking from the list and Return may both report one choice; act once for them.
        const auto act = [this, tag] {
            // The first signal sets the flag and queues the timer; a second one for the same
            // choice finds the flag set and stops here. The zero delay lets the combo box finish
            // its own handling before its text is read. The flag drops before the action runs, so
            // a choice made during a long action can queue another.
            if (m_actionPending[tag])
                return;
            m_actionPending[tag] = true;
            QTimer::singleShot(0, this, [this, tag] {
                m_actionPending[tag] = false;
                // The view may have been released while the timer was waiting.
                if (comboBox(tag))
                    selectComboBox(tag);
            });
        };
        connect(box, &QComboBox::activated, this, act);
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, act);
        // textEdited reports the user's edits but not setText, so text placed by the code does not
        // start a completion.
        connect(box->lineEdit(), &QLineEdit::textEdited, this,
            [this, tag](const QString &text) { completeComboBoxText(tag, text); });
    }
    layout->addLayout(form);

    m_assignmentsTable = new QTableView;
    // The model is attached before the widths are set, because the header ignores a width for a
    // column it does not have yet.
    m_assignmentsTable->setModel(m_assignments);
    m_assignmentsTable->verticalHeader()->hide();
    m_assignmentsTable->horizontalHeader()->setStretchLastSection(true);
    m_assignmentsTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_assignmentsTable->setColumnWidth(AcuityAssignmentsTableModel::SelectedColumn, 28);
    m_assignmentsTable->setColumnWidth(AcuityAssignmentsTableModel::NameColumn, 200);
    layout->addWidget(m_assignmentsTable, 1);

    m_doneButton = addDoneButtonRow(layout);
    connect(m_doneButton, &QPushButton::clicked, this, &AcuityAssignments::done);

    m_view->resize(540, 420);
}

QComboBox *AcuityAssignments::comboBox(Tag tag) const
{
    switch (tag) {
    case DistrictsTag:
        return m_districtsComboBox;
    case SchoolsTag:
        return m_schoolsComboBox;
    case ClassesTag:
        return m_classesComboBox;
    case SubjectsTag:
        return m_subjectsComboBox;
    case AssessmentsTag:
        return m_assessmentsComboBox;
    default:
        return nullptr;
    }
}

// ---- Data source --------------------------------------------------------------------------------

int AcuityAssignments::numberOfItemsInComboBox(Tag tag) const
{
    switch (tag) {
    case DistrictsTag:
        return int(m_districts.size());
    case SchoolsTag:
        return int(m_schools.size());
    case ClassesTag:
        return int(m_classes.size());
    case SubjectsTag:
        return int(m_subjects.size());
    case AssessmentsTag:
        return int(m_assessments.size());
    default:
        return 0;
    }
}

QString AcuityAssignments::comboBoxObjectValueForItemAtIndex(Tag tag, int index) const
{
    // One range check serves all levels, since the count comes from the same list the switch
    // reads. A null entry gives an empty name instead of being skipped, so row i of the box is
    // always entry i of the list.
    if (index < 0 || index >= numberOfItemsInComboBox(tag))
        return {};
    switch (tag) {
    case DistrictsTag:
        return m_districts.at(index) ? m_districts.at(index)->name() : QString();
    case SchoolsTag:
        return m_schools.at(index) ? m_schools.at(index)->name() : QString();
    case ClassesTag:
        return m_classes.at(index) ? m_classes.at(index)->name() : QString();
    case SubjectsTag:
        return m_subjects.at(index) ? m_subjects.at(index)->name() : QString();
    case AssessmentsTag:
        return m_assessments.at(index) ? m_assessments.at(index)->testName() : QString();
    default:
        return {};
    }
}

QString AcuityAssignments::comboBoxCompletedString(Tag tag, const QString &text) const
{
    const int count = numberOfItemsInComboBox(tag);
    // With "Maple" before "Maths" in the list, "ma" gives "Maple" and "mat" gives "Maths". The
    // result carries the item's own letter case, not the typed one.
    for (int i = 0; i < count; ++i) {
        const QString name = comboBoxObjectValueForItemAtIndex(tag, i);
        if (name.size() >= text.size() && name.startsWith(text, Qt::CaseInsensitive))
            return name;
    }
    return text;
}

void AcuityAssignments::reloadComboBox(Tag tag)
{
    QComboBox *box = comboBox(tag);
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    const int count = numberOfItemsInComboBox(tag);
    for (int i = 0; i < count; ++i)
        box->addItem(comboBoxObjectValueForItemAtIndex(tag, i));
    // A list offers its items; it chooses none by itself.
    box->setCurrentIndex(-1);
    // Blank text marks the level as not chosen, since the lookups go by text. Setting the length
    // to 0 lets the first typed character count as growth, 1 against 0, and so be completed.
    box->setEditText(QString());
    m_typedLength[tag] = 0;
}

void AcuityAssignments::setComboBoxText(Tag tag, const QString &text)
{
    if (QComboBox *box = comboBox(tag)) {
        const QSignalBlocker blocker(box);
        box->setEditText(text);
        // Recording the full length makes a following backspace count as shrinking: after "Grade
        // 5" the length is 7, and the 6 characters left start no completion.
        m_typedLength[tag] = int(text.size());
    }
}

QString AcuityAssignments::comboBoxText(Tag tag) const
{
    const QComboBox *box = comboBox(tag);
    // For an editable box this is the content of the line edit, which may match no item at all.
    return box ? box->currentText() : QString();
}

void AcuityAssignments::completeComboBoxText(Tag tag, const QString &typed)
{
    // Say the list holds "Maths". Typing "M" grows the length from 0 to 1 and shows "Maths" with
    // the last four letters selected. Typing "a" replaces them, giving "Ma", and 2 against 1
    // completes again. Backspace then removes the selected "ths", leaving "Ma"; 2 against 2 is no
    // growth, so the text stays as the user left it.
    const bool grew = typed.size() > m_typedLength[tag];
    m_typedLength[tag] = int(typed.size());
    QComboBox *box = comboBox(tag);
    if (!grew || typed.isEmpty() || !box)
        return;
    const QString completed = comboBoxCompletedString(tag, typed);
    if (completed == typed)
        return;
    QLineEdit *edit = box->lineEdit();
    const QSignalBlocker blocker(edit);
    // The whole text is replaced, not just extended, so "maths" turns into "Maths" and the exact
    // name lookup can find it.
    edit->setText(completed);
    // What was completed stays selected, so typing on replaces it.
    edit->setSelection(int(typed.size()), int(completed.size() - typed.size()));
}

// ---- Actions ------------------------------------------------------------------------------------

void AcuityAssignments::selectComboBox(Tag tag)
{
    // Each case refreshes the level below the chosen one; an assessment has no box below it and
    // fills the table instead.
    switch (tag) {
    case DistrictsTag:
        updateSchools();
        break;
    case SchoolsTag:
        updateClasses();
        break;
    case ClassesTag:
        updateSubjects();
        break;
    case SubjectsTag:
        updateAssessments();
        break;
    case AssessmentsTag:
        updateAssignments();
        break;
    default:
        break;
    }
}

void AcuityAssignments::updateDistricts()
{
    clearAll();
    // A failed fetch answers nothing and has told nobody: the chooser simply stays empty.
    m_districts = m_client->districts().value_or(TGDistrictList());
    reloadComboBox(DistrictsTag);
    // With one district, one school and three classes, the district and school are filled in, the
    // three classes are listed, and the cascade stops there with no class chosen.
    if (m_districts.size() == 1 && m_districts.first()) {
        // The text goes in first because updateSchools finds the district through it.
        setComboBoxText(DistrictsTag, m_districts.first()->name());
        updateSchools();
    }
}

void AcuityAssignments::updateSchools()
{
    // These levels belonged to the previous choice. The school list needs no clearing here, as it
    // is replaced and reloaded below.
    clearClasses();
    clearSubjects();
    clearAssessments();
    // The local shared pointer keeps the district alive while the client works with the raw one.
    // Text that names no district gives a null pointer, which is passed on as it is.
    const std::shared_ptr<TGDistrict> district = selectedDistrict();
    m_schools
        = listedOrAlerted(m_client->schoolsForDistrict(district.get()), AcuityServiceAlerts::ChooserLevel::Schools);
    reloadComboBox(SchoolsTag);
    if (m_schools.size() == 1 && m_schools.first()) {
        setComboBoxText(SchoolsTag, m_schools.first()->name());
        updateClasses();
    }
}

void AcuityAssignments::updateClasses()
{
    clearSubjects();
    clearAssessments();
    const std::shared_ptr<TGSchool> school = selectedSchool();
    // selectedSchool() may just have filled m_classes from the school's own children. This
    // assignment replaces them either way, with an empty list if the request failed.
    m_classes = listedOrAlerted(m_client->classesForSchool(school.get()), AcuityServiceAlerts::ChooserLevel::Classes);
    reloadComboBox(ClassesTag);
    if (m_classes.size() == 1 && m_classes.first()) {
        setComboBoxText(ClassesTag, m_classes.first()->name());
        updateSubjects();
    }
}

void AcuityAssignments::updateSubjects()
{
    clearAssessments();
    const std::shared_ptr<TGClass> schoolClass = selectedClass();
    m_subjects
        = listedOrAlerted(m_client->subjectsForClass(schoolClass.get()), AcuityServiceAlerts::ChooserLevel::Subjects);
    reloadComboBox(SubjectsTag);
    if (m_subjects.size() == 1 && m_subjects.first()) {
        setComboBoxText(SubjectsTag, m_subjects.first()->name());
        updateAssessments();
    }
}

void AcuityAssignments::updateAssessments()
{
    // The class is looked up before the subject, because selectedClass() reloads the subject box
    // when m_subjects is empty and the subject must be read from the box as it then stands.
    const std::shared_ptr<TGClass> schoolClass = selectedClass();
    const std::shared_ptr<TGSubject> subject = selectedSubject();
    m_assessments = listedOrAlerted(m_client->assessmentsForClassAndSubject(schoolClass.get(), subject.get()),
        AcuityServiceAlerts::ChooserLevel::Assessments);
    reloadComboBox(AssessmentsTag);
    if (m_assessments.size() == 1 && m_assessments.first()) {
        setComboBoxText(AssessmentsTag, m_assessments.first()->testName());
        updateAssignments();
    }
}

void AcuityAssignments::updateAssignments()
{
    // Emptied before the request, so the previous assessment's rows are gone while the new ones
    // are fetched.
    m_assignments->setAssignments({});
    const std::shared_ptr<TGClass> schoolClass = selectedClass();
    const std::shared_ptr<TGSubject> subject = selectedSubject();
    const std::shared_ptr<TGAssessment> assessment = selectedAssessment();
    const TGAssignmentList assignments = listedOrAlerted(
        m_client->assignmentsForClassSubjectAndAssessment(schoolClass.get(), subject.get(), assessment.get()),
        AcuityServiceAlerts::ChooserLevel::Assignments);
    // Each assignment starts ticked, and choosing the assessment again ticks them all anew. This
    // is done before the rows enter the model, whose reset then shows the ticks without a separate
    // dataChanged.
    for (const auto &assignment : assignments)
        if (assignment)
            assignment->setSelected(true);
    // The table and the assessment share the assignments: the ticks are what the roster reads.
    if (assessment)
        assessment->setAssignments(assignments);
    m_assignments->setAssignments(assignments);
}

// ---- Selected items -----------------------------------------------------------------------------

std::shared_ptr<TGDistrict> AcuityAssignments::selectedDistrict()
{
    std::shared_ptr<TGDistrict> district = districtWithName(comboBoxText(DistrictsTag));
    // The fallback applies only to an empty list, and it reloads the next box, which erases that
    // box's text. A lookup can therefore change what the user sees one level down.
    if (district && m_schools.isEmpty()) {
        m_schools = district->schools();
        reloadComboBox(SchoolsTag);
    }
    return district;
}

std::shared_ptr<TGSchool> AcuityAssignments::selectedSchool()
{
    std::shared_ptr<TGSchool> school = schoolWithName(comboBoxText(SchoolsTag));
    if (school && m_classes.isEmpty()) {
        m_classes = school->classes();
        reloadComboBox(ClassesTag);
    }
    return school;
}

std::shared_ptr<TGClass> AcuityAssignments::selectedClass()
{
    std::shared_ptr<TGClass> schoolClass = classWithName(comboBoxText(ClassesTag));
    // The empty check protects the chosen subject: updateAssessments calls this before it reads
    // the subject box, and an unconditional reload would blank that text first.
    if (schoolClass && m_subjects.isEmpty()) {
        m_subjects = schoolClass->subjects();
        reloadComboBox(SubjectsTag);
    }
    return schoolClass;
}

std::shared_ptr<TGSubject> AcuityAssignments::selectedSubject()
{
    std::shared_ptr<TGSubject> subject = subjectWithName(comboBoxText(SubjectsTag));
    if (subject && m_assessments.isEmpty()) {
        m_assessments = subject->assessments();
        reloadComboBox(AssessmentsTag);
    }
    return subject;
}

std::shared_ptr<TGAssessment> AcuityAssignments::selectedAssessment()
{
    // Assignments go to the table and not to a box, so unlike the other four lookups this one
    // changes no list.
    return assessmentWithTestName(comboBoxText(AssessmentsTag));
}

std::shared_ptr<TGDistrict> AcuityAssignments::districtWithName(const QString &name) const
{
    return firstNamed(m_districts, name);
}

std::shared_ptr<TGSchool> AcuityAssignments::schoolWithName(const QString &name) const
{
    return firstNamed(m_schools, name);
}

std::shared_ptr<TGClass> AcuityAssignments::classWithName(const QString &name) const
{
    return firstNamed(m_classes, name);
}

std::shared_ptr<TGSubject> AcuityAssignments::subjectWithName(const QString &name) const
{
    return firstNamed(m_subjects, name);
}

std::shared_ptr<TGAssessment> AcuityAssignments::assessmentWithTestName(const QString &testName) const
{
    for (const auto &assessment : m_assessments)
        if (assessment && assessment->testName() == testName)
            return assessment;
    return nullptr;
}

// ---- Clearing -----------------------------------------------------------------------------------

void AcuityAssignments::clearAll()
{
    clearDistricts();
    clearSchools();
    clearClasses();
    clearSubjects();
    clearAssessments();
    m_assignments->setAssignments({});
}

void AcuityAssignments::clearDistricts()
{
    // The list is emptied before the reload, because reloadComboBox fills the box from it; the
    // other way round the old items would reappear. The other clear methods keep this order.
    m_districts.clear();
    reloadComboBox(DistrictsTag);
}

void AcuityAssignments::clearSchools()
{
    m_schools.clear();
    reloadComboBox(SchoolsTag);
}

void AcuityAssignments::clearClasses()
{
    m_classes.clear();
    reloadComboBox(ClassesTag);
}

void AcuityAssignments::clearSubjects()
{
    m_subjects.clear();
    reloadComboBox(SubjectsTag);
}

void AcuityAssignments::clearAssessments()
{
    m_assessments.clear();
    reloadComboBox(AssessmentsTag);
}

// ---- Done ---------------------------------------------------------------------------------------

void AcuityAssignments::done()
{
    const std::shared_ptr<TGAssessment> assessment = selectedAssessment();
    // Without a chosen assessment the window just closes, and AcuityDataService is not touched.
    if (!assessment) {
        closeWindow();
        return;
    }

    std::shared_ptr<TGParticipantList> participantList;
    std::shared_ptr<TGActivity> activity;
    const TGAssignmentList &rows = m_assignments->assignments();
    const bool anyTicked = std::any_of(
        rows.cbegin(), rows.cend(), [](const std::shared_ptr<TGAssignment> &row) { return row && row->isSelected(); });
    // With an assessment but no tick, both pointers stay null and are still stored below,
    // replacing the results of an earlier choice.
    if (anyTicked) {
        // The const lookups are used here because selectedClass() and selectedSubject() could
        // refill a list and reload a box.
        const std::shared_ptr<TGClass> schoolClass = classWithName(comboBoxText(ClassesTag));
        const std::shared_ptr<TGSubject> subject = subjectWithName(comboBoxText(SubjectsTag));
        participantList = std::shared_ptr<TGParticipantList>(
            m_client->participantListForClassSubjectAndAssessment(schoolClass.get(), subject.get(), assessment.get()));
        activity = std::shared_ptr<TGActivity>(
            m_client->activityForClassSubjectAndAssessment(schoolClass.get(), subject.get(), assessment.get()));
    }
    AcuityDataService &data = AcuityDataService::sharedInstance();
    data.setParticipantList(participantList);
    data.setActivity(activity);
    closeWindow();
}

void AcuityAssignments::closeWindow()
{
    closeViewWindow();
}
