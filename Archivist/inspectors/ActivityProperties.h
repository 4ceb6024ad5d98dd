#pragma once

#include "Widgetry/TGInspectorProperties.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class TGActivity;

// The inspector pane of a library activity, answer key or document: its descriptive fields,
// keywords and game settings. The shown object is the entry's TGActivityNode pointer, as the
// delegate answers it; the pane edits the node's activity record.
class ActivityProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    // What the keyword list's add-and-remove control asks for.
    enum class KeywordAction : int { Remove = 0, Add = 1 };

    ActivityProperties();
    ~ActivityProperties() override;

    // Shows the record's fields, or empty fields for none. Showing never asks for a save.
    void applyPropertiesForActivity(const TGActivity *activity);
    // Writes the fields to the node's activity record. A test number that is not a whole number
    // that fits 32 bits is refused: the record keeps its number and testNumberError() says why.
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToActivity(TGActivity &activity);

    // The fields. Setting title, designation, author or modified-by to a new value while a record
    // is shown asks the delegate to save; the test number and the dates are saved at the end of
    // their editing or with the next save.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString testNumberString() const { return m_testNumberString; }
    void setTestNumberString(const QString &testNumberString);
    QString testNumberError() const { return m_testNumberError; }
    int designation() const { return m_designation; }
    void setDesignation(int designation);
    QString author() const { return m_author; }
    void setAuthor(const QString &author);
    QDateTime creationDate() const { return m_creationDate; }
    void setCreationDate(const QDateTime &date);
    QString modifiedBy() const { return m_modifiedBy; }
    void setModifiedBy(const QString &modifiedBy);
    QDateTime modifiedDate() const { return m_modifiedDate; }
    void setModifiedDate(const QDateTime &date);
    QString descriptionText() const;
    QStringList keywords() const { return m_keywords; }
    bool keywordRowIsSelected() const { return m_keywordRowIsSelected; }
    bool activityIsInFocus() const { return m_activityIsInFocus; }

    // The description's end of editing.
    void textDidEndEditing();
    // The end of editing of the test number or a date.
    void fieldDidEndEditing();

    // The keyword table's data.
    int numberOfRowsInTableView() const { return int(m_keywords.size()); }
    QString tableViewObjectValueForTableColumnRow(int row) const { return m_keywords.value(row); }
    // Renames the keyword at row; a name already in the list (ignoring case) is refused with an alert.
    void tableViewSetObjectValueForTableColumnRow(const QString &value, int row);
    void selectedRow();
    void addKeyword(KeywordAction action);

    // Runs the game-settings editor over the record's settings; stores and saves them only when
    // the edited settings differ from those shown.
    void editRiddlewoodSettings();

    // The controls, for tests and the panel.
    QTableView *keywordsTable() const { return m_keywordsTable; }
    QPlainTextEdit *descriptionTextView() const { return m_descriptionTextView; }
    QLineEdit *titleField() const { return m_titleField; }
    QLineEdit *testNumberField() const { return m_testNumberField; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class KeywordModel;

    void buildView();
    void setActivityIsInFocus(bool inFocus);
    void setKeywordRowIsSelected(bool selected);
    void setTestNumberError(const QString &error);
    void fieldDidChange();
    void reloadKeywords();
    void showDesignation();
    TGActivity *shownActivity() const;

    QTableView *m_keywordsTable = nullptr;
    QPlainTextEdit *m_descriptionTextView = nullptr;
    QString m_title;
    QString m_testNumberString;
    int m_designation = 0;
    QString m_author;
    QDateTime m_creationDate;
    QString m_modifiedBy;
    QDateTime m_modifiedDate;
    QStringList m_keywords;
    bool m_keywordRowIsSelected = false;
    bool m_activityIsInFocus = false;
    bool m_keyValueObserversActive = false;

    QString m_shownActivityID; // null while no record is shown
    QString m_testNumberError;
    KeywordModel *m_keywordModel = nullptr;
    QWidget *m_fields = nullptr;
    QLineEdit *m_titleField = nullptr;
    QLineEdit *m_testNumberField = nullptr;
    QLabel *m_testNumberErrorLabel = nullptr;
    QComboBox *m_designationPopUp = nullptr;
    QLineEdit *m_authorField = nullptr;
    QDateTimeEdit *m_creationDateField = nullptr;
    QLineEdit *m_modifiedByField = nullptr;
    QDateTimeEdit *m_modifiedDateField = nullptr;
    QToolButton *m_removeKeywordButton = nullptr;
};
