/*
 * Lets the user rename a folder and shows how many children it has. Loading fills the title field
 * and the label from the node. Typing changes only the kept title; the end of editing asks the
 * delegate for a save, and applyPropertiesToObject writes the kept title to the node. An object
 * that holds no node blanks the pane.
 */
#include "Archivist/inspectors/ActivityFolderProperties.h"

#include "Quizbase/TGActivityNode.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

ActivityFolderProperties::ActivityFolderProperties()
{
    auto view = std::make_unique<QWidget>();
    auto *layout = new QFormLayout(view.get());
    m_titleField = new QLineEdit(view.get());
    m_descriptionLabel = new QLabel(view.get());
    layout->addRow(tr("Title:"), m_titleField);
    layout->addRow(m_descriptionLabel);
    // textEdited comes from typing and not from setText(), so filling the field in setTitle() does
    // not lead back here.
    connect(m_titleField, &QLineEdit::textEdited, this, [this](const QString &text) { m_title = text; });
    // Only this pane's own field: other panes' fields ending their editing must not rename the folder.
    connect(m_titleField, &QLineEdit::editingFinished, this, &ActivityFolderProperties::textDidEndEditing);
    setPropertiesView(std::move(view));
}

ActivityFolderProperties::~ActivityFolderProperties() = default;

void ActivityFolderProperties::setTitle(const QString &title)
{
    m_title = title;
    // Setting the same text again would still move the cursor to the end of the field.
    if (m_titleField->text() != title)
        m_titleField->setText(title);
}

void ActivityFolderProperties::setDescription(const QString &description)
{
    m_description = description;
    m_descriptionLabel->setText(description);
}

void ActivityFolderProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    setDescription(QString(""));
    const auto *node = object.value<TGActivityNode *>();
    if (!node) {
        setTitle(QString(""));
        return;
    }
    setTitle(node->title());
    setDescription(tr("This folder contains %1 items.").arg(node->childCount()));
}

void ActivityFolderProperties::applyPropertiesToObject(const QVariant &object)
{
    if (auto *node = object.value<TGActivityNode *>())
        node->setTitle(m_title);
}

void ActivityFolderProperties::textDidEndEditing()
{
    requestToUpdateObjectWithDelegate();
}
