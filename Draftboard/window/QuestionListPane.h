#pragma once

#include <QTreeWidget>

class QTreeWidgetItem;

// The "Slides" tab's list of the activity: one row per question with its slides below it.
// Choosing a row focuses that question, or that slide of it. It is rebuilt whenever the
// question list or a question's slides change.
class QuestionListPane : public QTreeWidget
{
    Q_OBJECT

public:
    explicit QuestionListPane(QWidget *parent = nullptr);
    ~QuestionListPane() override;

    void rebuild();

private:
    void itemActivated(QTreeWidgetItem *item);

    bool m_rebuilding = false;
};
