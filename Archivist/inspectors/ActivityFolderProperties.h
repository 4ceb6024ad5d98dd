#pragma once

#include "Widgetry/TGInspectorProperties.h"

#include <QString>
#include <QVariant>

class QLabel;
class QLineEdit;

// The inspector pane of a library folder: its title, and how many entries it holds. The shown
// object is the folder's TGActivityNode pointer, as the delegate answers it.
class ActivityFolderProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    ActivityFolderProperties();
    ~ActivityFolderProperties() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString description() const { return m_description; }
    QLineEdit *titleField() const { return m_titleField; }

    void applyPropertiesToObject(const QVariant &object) override;
    // The end of editing of the title field.
    void textDidEndEditing();

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    void setDescription(const QString &description);

    QString m_title;
    QString m_description;
    QLineEdit *m_titleField = nullptr;
    QLabel *m_descriptionLabel = nullptr;
};
