/*
 * Shows one activity record in a form and writes the form back to it. Loading copies the record
 * into members and controls while save requests from the fields are switched off. After that,
 * edits update the members and ask the delegate for a save, and applyPropertiesToObject does the
 * writing once the entry's identifier matches the one loaded. The keyword list lives in the pane,
 * and the table reads and renames it through a model. Game settings skip the form: they go
 * straight into the record, followed by a save request.
 */
#include "Archivist/inspectors/ActivityProperties.h"

#include "Platform/TGModal.h"
#include "Quizbase/RiddlewoodSettings.h"
#include "Quizbase/RiddlewoodSettingsController.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGXMLElement.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <limits>
#include <optional>

namespace {

// A date field shows this value, as blank, for a record without the date.
const QDateTime kNoDate(QDate(1900, 1, 1), QTime(0, 0));

// The blocker keeps dateTimeChanged from firing. Otherwise the handler would replace the date just
// stored by the caller with the field's local-time copy, or act on the blank value as if it had
// been entered.
void showDate(QDateTimeEdit *field, const QDateTime &date)
{
    const QSignalBlocker blocker(field);
    field->setDateTime(date.isValid() ? date.toLocalTime() : kNoDate);
}

// The reverse of showDate(): the field's lowest value means no date, so a user who goes down to
// 1900-01-01 00:00 clears the date.
QDateTime shownDate(const QDateTime &value)
{
    return value == kNoDate ? QDateTime() : value;
}

// Qt shows the special value text when the field is at its minimum, so the minimum must be kNoDate
// for a missing date to look blank. The text is one space because an empty text turns the feature
// off.
QDateTimeEdit *newDateField(QWidget *parent)
{
    auto *field = new QDateTimeEdit(parent);
    field->setCalendarPopup(true);
    field->setMinimumDateTime(kNoDate);
    field->setSpecialValueText(QStringLiteral(" "));
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    return field;
}

// The test number as the record keeps it: a whole decimal number of 32 bits.
std::optional<quint32> parsedTestNumber(const QString &text)
{
    // Spaces around the number are dropped, so " 42 " gives 42. Empty text gives no number rather
    // than 0.
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    // Only the ASCII digits pass, which refuses "+5", "1,000" and "0x10" before the conversion
    // sees them.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // Converting to 64 bits first makes the range check possible: 4294967295 is accepted,
    // 4294967296 is refused, and a number too long even for 64 bits clears ok.
    const qulonglong value = digits.toULongLong(&ok);
    if (!ok || value > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(value);
}

} // namespace

// The keyword table's model: it only forwards to the pane, which owns the list.
class ActivityProperties::KeywordModel : public QAbstractTableModel
{
public:
    // The pane is also the QObject parent, so the model belongs to the pane and not to the table
    // that shows it.
    KeywordModel(ActivityProperties *pane)
        : QAbstractTableModel(pane)
        , m_pane(pane)
    {
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // The list is flat: only the invisible root has rows, and a cell, which is a valid parent,
        // has none.
        return parent.isValid() ? 0 : m_pane->numberOfRowsInTableView();
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Answering the edit role as well makes the cell editor open with the present keyword
        // instead of an empty box.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_pane->tableViewObjectValueForTableColumnRow(index.row());
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        m_pane->tableViewSetObjectValueForTableColumnRow(value.toString(), index.row());
        // The pane may have refused the new name. Announcing the change either way makes the view
        // read the cell again, so it shows what the list really holds.
        Q_EMIT dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
            return QStringLiteral("Keywords");
        return {};
    }
    // The list is changed before this call, so the reset only tells the view to read everything
    // again. A reset also drops the selection.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ActivityProperties *m_pane;
};

ActivityProperties::ActivityProperties()
{
    // The controls must exist first, because loading the empty record writes to nearly all of
    // them.
    buildView();
    applyPropertiesForActivity(nullptr);
}

ActivityProperties::~ActivityProperties()
{
    // The view's fields lose focus as they go: they must not call back into a half-gone pane.
    m_keyValueObserversActive = false;
    // The event filter is not a signal connection, so the loop below would leave it in place.
    m_descriptionTextView->removeEventFilter(this);
    for (QObject *child : propertiesView()->findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Lets go of the view while this class's members still exist. Left to the base class
    // destructor, it would happen after they are gone.
    setPropertiesView(nullptr);
}

void ActivityProperties::buildView()
{
    auto view = std::make_unique<QWidget>();
    // A plain pointer to the whole form, kept for enabling and disabling it at once. It stays
    // valid when the ownership moves to the base class at the end of this method.
    m_fields = view.get();
    auto *column = new QVBoxLayout(view.get());
    auto *form = new QFormLayout;
    column->addLayout(form);

    m_titleField = new QLineEdit(view.get());
    m_testNumberField = new QLineEdit(view.get());
    m_testNumberErrorLabel = new QLabel(view.get());
    m_testNumberErrorLabel->setWordWrap(true);
    m_testNumberErrorLabel->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_testNumberErrorLabel->hide();
    m_designationPopUp = new QComboBox(view.get());
    // Each item carries its designation code as data, and the code, not the position in the list,
    // is what gets stored and looked up.
    for (const TGActivityDesignation designation :
        { TGActivityDesignation::None, TGActivityDesignation::Practice, TGActivityDesignation::Quiz,
            TGActivityDesignation::Test, TGActivityDesignation::Homework, TGActivityDesignation::Survey })
        m_designationPopUp->addItem(TGActivity::designationTitle(designation), int(designation));
    m_authorField = new QLineEdit(view.get());
    m_creationDateField = newDateField(view.get());
    m_modifiedByField = new QLineEdit(view.get());
    m_modifiedDateField = newDateField(view.get());
    form->addRow(QStringLiteral("Title:"), m_titleField);
    form->addRow(QStringLiteral("Test number:"), m_testNumberField);
    form->addRow(QString(), m_testNumberErrorLabel);
    form->addRow(QStringLiteral("Designation:"), m_designationPopUp);
    form->addRow(QStringLiteral("Author:"), m_authorField);
    form->addRow(QStringLiteral("Created:"), m_creationDateField);
    form->addRow(QStringLiteral("Modified by:"), m_modifiedByField);
    form->addRow(QStringLiteral("Modified:"), m_modifiedDateField);

    column->addWidget(new QLabel(QStringLiteral("Description:"), view.get()));
    m_descriptionTextView = new QPlainTextEdit(view.get());
    m_descriptionTextView->setFixedHeight(72);
    m_descriptionTextView->installEventFilter(this);
    column->addWidget(m_descriptionTextView);

    m_keywordModel = new KeywordModel(this);
    m_keywordsTable = new QTableView(view.get());
    m_keywordsTable->setModel(m_keywordModel);
    m_keywordsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_keywordsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_keywordsTable->horizontalHeader()->setStretchLastSection(true);
    m_keywordsTable->verticalHeader()->hide();
    m_keywordsTable->verticalHeader()->setDefaultSectionSize(m_keywordsTable->fontMetrics().height() + 8);
    m_keywordsTable->setFixedHeight(110);
    column->addWidget(m_keywordsTable);

    auto *controls = new QHBoxLayout;
    auto *addButton = new QToolButton(view.get());
    addButton->setText(QStringLiteral("+"));
    addButton->setToolTip(QStringLiteral("Add a keyword"));
    m_removeKeywordButton = new QToolButton(view.get());
    m_removeKeywordButton->setText(QStringLiteral("-"));
    m_removeKeywordButton->setToolTip(QStringLiteral("Remove the selected keyword"));
    auto *gameButton = new QPushButton(QStringLiteral("Game Settings..."), view.get());
    controls->addWidget(addButton);
    controls->addWidget(m_removeKeywordButton);
    controls->addStretch();
    controls->addWidget(gameButton);
    column->addLayout(controls);
    column->addStretch();

    // The title is taken over at the end of editing, so a save in the middle of typing still
    // writes the earlier title.
    connect(m_titleField, &QLineEdit::editingFinished, this, [this] { setTitle(m_titleField->text()); });
    // The raw text is kept at each keystroke, whether or not it is a number; it is checked only
    // when the fields are written to the record.
    connect(m_testNumberField, &QLineEdit::textEdited, this, &ActivityProperties::setTestNumberString);
    connect(m_testNumberField, &QLineEdit::editingFinished, this, &ActivityProperties::fieldDidEndEditing);
    // activated is sent for a choice by the user, not for setCurrentIndex(), so showDesignation()
    // does not lead back here.
    connect(m_designationPopUp, &QComboBox::activated, this,
        [this](int index) { setDesignation(m_designationPopUp->itemData(index).toInt()); });
    connect(m_authorField, &QLineEdit::editingFinished, this, [this] { setAuthor(m_authorField->text()); });
    connect(m_modifiedByField, &QLineEdit::editingFinished, this, [this] { setModifiedBy(m_modifiedByField->text()); });
    // A change of date is only remembered here. The save is requested when editing ends, so
    // stepping through values does not ask for one at each step.
    connect(m_creationDateField, &QDateTimeEdit::dateTimeChanged, this,
        [this](const QDateTime &value) { m_creationDate = shownDate(value); });
    connect(m_modifiedDateField, &QDateTimeEdit::dateTimeChanged, this,
        [this](const QDateTime &value) { m_modifiedDate = shownDate(value); });
    connect(m_creationDateField, &QDateTimeEdit::editingFinished, this, &ActivityProperties::fieldDidEndEditing);
    connect(m_modifiedDateField, &QDateTimeEdit::editingFinished, this, &ActivityProperties::fieldDidEndEditing);
    // This must come after setModel(), which gives the table a new selection model; a connection
    // to an earlier one would hear nothing.
    connect(m_keywordsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ActivityProperties::selectedRow);
    connect(addButton, &QToolButton::clicked, this, [this] { addKeyword(KeywordAction::Add); });
    connect(m_removeKeywordButton, &QToolButton::clicked, this, [this] { addKeyword(KeywordAction::Remove); });
    connect(gameButton, &QPushButton::clicked, this, &ActivityProperties::editRiddlewoodSettings);
    setPropertiesView(std::move(view));
}

// --- Showing and applying ----------------------------------------------------------------------

void ActivityProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    const auto *node = object.value<TGActivityNode *>();
    applyPropertiesForActivity(node ? node->activity() : nullptr);
}

// Switching the flag off first matters because the setters below are the ones user edits go
// through. With it on, setTitle() would ask for a save while the other members still held the
// previous record's values.
void ActivityProperties::applyPropertiesForActivity(const TGActivity *activity)
{
    // Loading must never write back.
    m_keyValueObserversActive = false;
    m_keywordsTable->clearSelection();
    setKeywordRowIsSelected(false);
    setTestNumberError(QString());
    // This identifier ties the fields to their record: later writes and the game settings compare
    // it with the entry they are given.
    m_shownActivityID = activity ? activity->activityID() : QString();
    if (activity) {
        setActivityIsInFocus(true);
        setTitle(activity->title());
        setTestNumberString(activity->testNumberString());
        setDesignation(activity->designation());
        setAuthor(activity->author());
        setCreationDate(activity->creationDate());
        setModifiedBy(activity->modifiedBy());
        setModifiedDate(activity->modifiedDate());
        m_descriptionTextView->setPlainText(activity->description());
        m_keywords = activity->keywords();
    } else {
        setActivityIsInFocus(false);
        setTitle(QString(""));
        setTestNumberString(QString(""));
        setDesignation(0);
        setAuthor(QString(""));
        setCreationDate(QDateTime());
        setModifiedBy(QString(""));
        setModifiedDate(QDateTime());
        m_descriptionTextView->setPlainText(QString());
        m_keywords.clear();
    }
    // Marks the loaded text as unmodified, so that leaving the box without typing asks for no
    // save.
    m_descriptionTextView->document()->setModified(false);
    // Requests are allowed again only now that the fields match the record, and stay off when
    // there is no record.
    m_keyValueObserversActive = activity != nullptr;
    reloadKeywords();
}

void ActivityProperties::applyPropertiesToObject(const QVariant &object)
{
    // Only to the record shown: a pane on its way out must not write its fields to another entry.
    const auto *node = object.value<TGActivityNode *>();
    if (node && node->activity() && !m_shownActivityID.isNull() && node->activityID() == m_shownActivityID)
        applyPropertiesToActivity(*node->activity());
}

void ActivityProperties::applyPropertiesToActivity(TGActivity &activity)
{
    // The values come from the members, not the controls, so they are the ones last taken over by
    // a setter or a signal handler.
    activity.setTitle(m_title);
    if (const std::optional<quint32> testNumber = parsedTestNumber(m_testNumberString)) {
        activity.setTestNumber(*testNumber);
        setTestNumberError(QString());
    } else {
        // Taking it modulo 2^32 would store a number the user never typed; the field keeps the
        // text so it can be put right, and the other fields are saved as usual.
        setTestNumberError(QStringLiteral("The test number must be a whole number from 0 to %1; it was not changed.")
                               .arg(std::numeric_limits<quint32>::max()));
    }
    activity.setDesignation(m_designation);
    activity.setAuthor(m_author);
    activity.setCreationDate(m_creationDate);
    activity.setModifiedBy(m_modifiedBy);
    activity.setModifiedDate(m_modifiedDate);
    // No member mirrors the description. It is read from the box itself, so text still being typed
    // goes along with a save started by another field.
    activity.setDescription(m_descriptionTextView->toPlainText());
    activity.setKeywords(m_keywords);
}

// --- Fields ------------------------------------------------------------------------------------

void ActivityProperties::fieldDidChange()
{
    // The one gate for save requests from the plain fields. Keyword edits and the end of editing
    // of the description ask the delegate directly.
    if (m_keyValueObserversActive)
        requestToUpdateObjectWithDelegate();
}

void ActivityProperties::setTitle(const QString &title)
{
    // When the call comes from the field itself the texts are already equal, and skipping
    // setText() leaves the cursor and undo history alone.
    if (m_titleField->text() != title)
        m_titleField->setText(title);
    // Leaving a field without changing it also ends its editing; this check keeps that from asking
    // for a save.
    if (m_title == title)
        return;
    m_title = title;
    fieldDidChange();
}

// Asks for no save, since it runs at every keystroke; fieldDidEndEditing() does that later.
void ActivityProperties::setTestNumberString(const QString &testNumberString)
{
    m_testNumberString = testNumberString;
    if (m_testNumberField->text() != testNumberString)
        m_testNumberField->setText(testNumberString);
}

void ActivityProperties::setDesignation(int designation)
{
    // Compared before the member is overwritten. The pop-up is brought into line even when the
    // code is the same, but only a real change asks for a save.
    const bool changed = m_designation != designation;
    m_designation = designation;
    showDesignation();
    if (changed)
        fieldDidChange();
}

void ActivityProperties::showDesignation()
{
    // For example, a code of 42 with no item of its own adds "Other (42)" at the end and selects
    // it. The item carries 42 as its data and stays in the list, so the next search for 42 finds
    // it.
    int index = m_designationPopUp->findData(m_designation);
    if (index < 0) {
        // A code this version has no name for is shown, and kept, as it is.
        m_designationPopUp->addItem(QStringLiteral("Other (%1)").arg(m_designation), m_designation);
        index = m_designationPopUp->count() - 1;
    }
    m_designationPopUp->setCurrentIndex(index);
}

void ActivityProperties::setAuthor(const QString &author)
{
    if (m_authorField->text() != author)
        m_authorField->setText(author);
    if (m_author == author)
        return;
    m_author = author;
    fieldDidChange();
}

void ActivityProperties::setCreationDate(const QDateTime &date)
{
    // The member keeps the date as given, while the field shows it in local time to the minute. An
    // unedited date is therefore written back without being changed by the display.
    m_creationDate = date;
    showDate(m_creationDateField, date);
}

void ActivityProperties::setModifiedBy(const QString &modifiedBy)
{
    if (m_modifiedByField->text() != modifiedBy)
        m_modifiedByField->setText(modifiedBy);
    if (m_modifiedBy == modifiedBy)
        return;
    m_modifiedBy = modifiedBy;
    fieldDidChange();
}

void ActivityProperties::setModifiedDate(const QDateTime &date)
{
    m_modifiedDate = date;
    showDate(m_modifiedDateField, date);
}

QString ActivityProperties::descriptionText() const
{
    return m_descriptionTextView->toPlainText();
}

void ActivityProperties::setActivityIsInFocus(bool inFocus)
{
    m_activityIsInFocus = inFocus;
    // Disabling the parent widget disables its child controls too, so nothing can be typed while
    // no record is shown.
    m_fields->setEnabled(inFocus);
}

void ActivityProperties::setKeywordRowIsSelected(bool selected)
{
    m_keywordRowIsSelected = selected;
    m_removeKeywordButton->setEnabled(selected);
}

void ActivityProperties::setTestNumberError(const QString &error)
{
    m_testNumberError = error;
    m_testNumberErrorLabel->setText(error);
    m_testNumberErrorLabel->setVisible(!error.isEmpty());
}

void ActivityProperties::textDidEndEditing()
{
    requestToUpdateObjectWithDelegate();
}

void ActivityProperties::fieldDidEndEditing()
{
    fieldDidChange();
}

bool ActivityProperties::eventFilter(QObject *watched, QEvent *event)
{
    // A text view has no end-of-editing signal: leaving it after a change is the end of editing.
    if (watched == m_descriptionTextView && event->type() == QEvent::FocusOut
        && m_descriptionTextView->document()->isModified()) {
        // Cleared before the request, so losing the focus again without new typing does not ask
        // for a second save.
        m_descriptionTextView->document()->setModified(false);
        textDidEndEditing();
    }
    // The event is passed on, not swallowed: the text box still needs its own focus handling.
    return TGInspectorProperties::eventFilter(watched, event);
}

// --- Keywords ----------------------------------------------------------------------------------

void ActivityProperties::reloadKeywords()
{
    m_keywordModel->reload();
    // A model reset clears the selection without sending selectionChanged, so the remove button
    // has to be updated by hand.
    selectedRow();
}

void ActivityProperties::selectedRow()
{
    const QModelIndexList rows = m_keywordsTable->selectionModel()->selectedRows();
    setKeywordRowIsSelected(!rows.isEmpty() && rows.first().row() >= 0);
}

// The order of the checks matters. Comparing with the row's own keyword first keeps an unchanged
// cell from being found in the list and reported as a duplicate of itself. With "algebra" and
// "Geometry" in the list, renaming the first to "geometry" is refused, while "ALGEBRA" is ignored
// without an alert.
void ActivityProperties::tableViewSetObjectValueForTableColumnRow(const QString &value, int row)
{
    if (row < 0 || row >= m_keywords.size())
        return;
    // A change of letter case alone is not a rename.
    if (m_keywords.at(row).compare(value, Qt::CaseInsensitive) == 0)
        return;
    if (m_keywords.contains(value, Qt::CaseInsensitive)) {
        TGModal::runAlert(QStringLiteral("Please Note"),
            QStringLiteral("The keyword \"%1\" already exists in this list of keywords.").arg(value),
            { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
        return;
    }
    m_keywords[row] = value;
    requestToUpdateObjectWithDelegate();
}

void ActivityProperties::addKeyword(KeywordAction action)
{
    switch (action) {
    case KeywordAction::Remove: {
        const QModelIndexList rows = m_keywordsTable->selectionModel()->selectedRows();
        if (!rows.isEmpty() && rows.first().row() < m_keywords.size())
            m_keywords.removeAt(rows.first().row());
        break;
    }
    case KeywordAction::Add: {
        // The candidate test is exact: "Keyword1" does not take the place of "keyword1".
        QString candidate = QStringLiteral("keyword1");
        // Takes the lowest free number: with "keyword1" and "keyword3" present the new one is
        // "keyword2". The loop ends because the list is finite.
        for (int n = 2; m_keywords.contains(candidate, Qt::CaseSensitive); ++n)
            candidate = QStringLiteral("keyword%1").arg(n);
        m_keywords.append(candidate);
        break;
    }
    }
    requestToUpdateObjectWithDelegate();
    // Comes after the list has changed, so the table reads the new rows. The selection is lost,
    // which disables the remove button until a row is picked again.
    reloadKeywords();
}

// --- Game settings -----------------------------------------------------------------------------

TGActivity *ActivityProperties::shownActivity() const
{
    // Only a delegate that also implements the object interface can name the entry; with any
    // other, or none, the cast gives null.
    auto *objects = dynamic_cast<TGInspectorPropertiesObjectDelegate *>(delegate());
    if (!objects)
        return nullptr;
    const auto *node
        = objects->objectToUpdateInspectorProperties(const_cast<ActivityProperties *>(this)).value<TGActivityNode *>();
    // The delegate may by now answer with a different entry than the one loaded. The identifiers
    // must match, or the settings of one activity would be edited under the fields of another. The
    // caller gets a borrowed pointer.
    return node && node->activityID() == m_shownActivityID ? node->activity() : nullptr;
}

void ActivityProperties::editRiddlewoodSettings()
{
    // Checked before the dialog opens, so the user is not asked for edits that could not be saved.
    if (!delegateRespondsToRequestToUpdate())
        return;
    TGActivity *activity = shownActivity();
    if (!activity)
        return; // nowhere to keep the settings
    RiddlewoodSettingsController controller;
    RiddlewoodSettings settings;
    // A record without settings leaves both the controller and the local copy at their defaults.
    if (const TGXMLElement *element = activity->riddlewoodSettingsElement()) {
        settings.deserializeFromXMLElement(*element);
        controller.setRiddlewoodSettings(settings);
    }
    if (!controller.showDialog())
        return;
    std::unique_ptr<TGXMLElement> edited = controller.riddlewoodSettings().riddlewoodSettingsElement();
    // Both sides are written out by the same code before comparing, so a mere difference in how
    // the stored XML was laid out does not count as an edit.
    if (settings.riddlewoodSettingsElement()->XMLString() == edited->XMLString())
        return;
    // The record takes over the new element first, so that it is in place when the save is
    // requested.
    activity->setRiddlewoodSettingsElement(std::move(edited));
    requestToUpdateObjectWithDelegate();
}
