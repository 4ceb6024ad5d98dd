#pragma once

#include "AcuityLink/AcuityUnwiredProtocol.h"
#include "AcuityLink/TGAssessment.h"
#include "AcuityLink/TGAssignment.h"
#include "AcuityLink/TGClass.h"
#include "AcuityLink/TGDistrict.h"
#include "AcuityLink/TGSchool.h"
#include "AcuityLink/TGSubject.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class AcuityOnlineService;
class QComboBox;
class QPushButton;
class QTableView;

// The assignments table: one row per assignment, its check box bound to the assignment's
// selected flag, then its name and dates. The rows are the assignments themselves, so a tick
// here is the tick the roster request reads.
class AcuityAssignmentsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SelectedColumn, NameColumn, StartDateColumn, EndDateColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    const TGAssignmentList &assignments() const { return m_assignments; }
    void setAssignments(const TGAssignmentList &assignments);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TGAssignmentList m_assignments;
};

// The assignment chooser: five cascading combo boxes (district, school, class, subject,
// assessment) and the table of the chosen assessment's assignments. Done builds the
// participant list and the self-paced activity of the ticked assignments and hands them to
// AcuityDataService for the host.
//
// A level with exactly one item fills its combo box and the next level at once, so a single
// choice cascades down by itself.
class AcuityAssignments : public QObject, public AcuityUnwiredProtocol
{
    Q_OBJECT

public:
    // The combo boxes' tags, top down.
    enum Tag { DistrictsTag = 0, SchoolsTag = 1, ClassesTag = 2, SubjectsTag = 3, AssessmentsTag = 4 };
    static constexpr int ComboBoxCount = 5;
    static constexpr std::array<Tag, ComboBoxCount> Tags
        = { DistrictsTag, SchoolsTag, ClassesTag, SubjectsTag, AssessmentsTag };

    // Uses the shared client unless another is given. Fetches the districts at once.
    explicit AcuityAssignments(AcuityOnlineService *client = nullptr);
    ~AcuityAssignments() override;

    // AcuityUnwiredProtocol
    void releaseTopLevelNibObjects() override;
    QWidget *view() const override { return m_view; }

    // The combo boxes' data source, by tag.
    int numberOfItemsInComboBox(Tag tag) const;
    QString comboBoxObjectValueForItemAtIndex(Tag tag, int index) const;
    // The displayed name of the first item, in list order, that begins with text ignoring
    // letter case; text itself when none does.
    QString comboBoxCompletedString(Tag tag, const QString &text) const;

    // The combo boxes' action, by tag.
    void selectComboBox(Tag tag);

    // Refill one level (and, with exactly one item, the next). A level below the districts that
    // the service could not give, or gave empty, alerts the user.
    void updateDistricts();
    void updateSchools();
    void updateClasses();
    void updateSubjects();
    void updateAssessments();
    void updateAssignments();

    // The item named by a combo box's text, or nullptr. The first four fill the next level's
    // list from the item's own children when that list is empty.
    std::shared_ptr<TGDistrict> selectedDistrict();
    std::shared_ptr<TGSchool> selectedSchool();
    std::shared_ptr<TGClass> selectedClass();
    std::shared_ptr<TGSubject> selectedSubject();
    std::shared_ptr<TGAssessment> selectedAssessment();

    // The first item whose name (an assessment's test name) equals name exactly, or nullptr.
    std::shared_ptr<TGDistrict> districtWithName(const QString &name) const;
    std::shared_ptr<TGSchool> schoolWithName(const QString &name) const;
    std::shared_ptr<TGClass> classWithName(const QString &name) const;
    std::shared_ptr<TGSubject> subjectWithName(const QString &name) const;
    std::shared_ptr<TGAssessment> assessmentWithTestName(const QString &testName) const;

    // Empty a list and reload its combo box; clearAll empties all five and the table.
    void clearAll();
    void clearDistricts();
    void clearSchools();
    void clearClasses();
    void clearSubjects();
    void clearAssessments();

    // The Done button.
    void done();

    const TGDistrictList &districts() const { return m_districts; }
    const TGSchoolList &schools() const { return m_schools; }
    const TGClassList &classes() const { return m_classes; }
    const TGSubjectList &subjects() const { return m_subjects; }
    const TGAssessmentList &assessments() const { return m_assessments; }
    // The table's rows.
    const TGAssignmentList &tableAssignments() const { return m_assignments->assignments(); }

    QComboBox *comboBox(Tag tag) const;
    QTableView *assignmentsTable() const { return m_assignmentsTable; }
    AcuityAssignmentsTableModel *assignmentsModel() const { return m_assignments; }
    QPushButton *doneButton() const { return m_doneButton; }

private:
    void buildView();
    void reloadComboBox(Tag tag);
    void setComboBoxText(Tag tag, const QString &text);
    QString comboBoxText(Tag tag) const;
    void completeComboBoxText(Tag tag, const QString &typed);
    void closeWindow();

    QPointer<QWidget> m_view;
    QComboBox *m_districtsComboBox = nullptr;
    QComboBox *m_schoolsComboBox = nullptr;
    QComboBox *m_classesComboBox = nullptr;
    QComboBox *m_subjectsComboBox = nullptr;
    QComboBox *m_assessmentsComboBox = nullptr;
    AcuityAssignmentsTableModel *m_assignments = nullptr;
    QTableView *m_assignmentsTable = nullptr;
    QPushButton *m_doneButton = nullptr;
    TGDistrictList m_districts;
    TGSchoolList m_schools;
    TGClassList m_classes;
    TGSubjectList m_subjects;
    TGAssessmentList m_assessments;

    AcuityOnlineService *m_client = nullptr;
    // How long each combo box's text was after the last edit, so that only typing (not
    // deleting) completes.
    std::array<int, ComboBoxCount> m_typedLength {};
    // A combo box's action waiting to run (one per user choice).
    std::array<bool, ComboBoxCount> m_actionPending {};
};
