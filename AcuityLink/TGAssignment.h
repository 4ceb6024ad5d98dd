#pragma once

#include <QList>
#include <QString>

#include <memory>

class ns1__assignmentInfoVO;

// One assignment of an assessment. Its dates are kept as the service's texts; nothing reads
// them as dates. selected is the chooser's tick: the ticked assignments make the roster.
class TGAssignment
{
public:
    TGAssignment() = default;
    // Takes the texts of vo; none gives four empty texts.
    explicit TGAssignment(const ns1__assignmentInfoVO *vo);

    QString assignmentId() const { return m_assignmentId; }
    void setAssignmentId(const QString &assignmentId) { m_assignmentId = assignmentId; }
    QString endDate() const { return m_endDate; }
    void setEndDate(const QString &endDate) { m_endDate = endDate; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString startDate() const { return m_startDate; }
    void setStartDate(const QString &startDate) { m_startDate = startDate; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

private:
    QString m_assignmentId;
    QString m_endDate;
    QString m_name;
    QString m_startDate;
    bool m_selected = false;
};

using TGAssignmentList = QList<std::shared_ptr<TGAssignment>>;
