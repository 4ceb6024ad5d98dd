#pragma once

#include "Slidework/media/TGTDOConfigurationDialog.h"

#include <QString>

#include <memory>

class SlideEditor;
class TGDynamicFlashObject;

// Configuring the selected dynamic object in its configuration sheet. A saved configuration is
// an edit of the object ("Configure TDO") that undo takes back; a cancelled sheet changes
// nothing. The sheet exists only while it is open.
class DynamicObjectConfiguration : public TGTDOConfigurationDialogDelegate
{
public:
    explicit DynamicObjectConfiguration(SlideEditor &editor);
    ~DynamicObjectConfiguration() override;

    // The first selected object when it is a dynamic object.
    TGDynamicFlashObject *selectedTDO() const;
    // Opens the sheet for the selected dynamic object (nothing without one or its configuration movie).
    void configureTDO();
    void tdoConfigDidEndReturnCodeContextInfo(
        QWidget *sheet, TGTDOConfigurationDialog::ReturnCode returnCode, void *contextInfo) override;
    // The object takes the configuration, with its undo entry.
    void changeTDOWithIDData(quint64 screenObjectID, const QString &data);
    // Configurations changed while the objects played (the slide is left or saved): each is an edit.
    void updateConfigurationOnPlayingTDOs();

    TGTDOConfigurationDialog *tdoConfigDialog() const { return m_tdoConfigDialog.get(); }

private:
    void addTDOUndoEntryPreviousConfig(quint64 screenObjectID, const QString &previousConfig, const QString &config);

    SlideEditor &m_editor;
    std::unique_ptr<TGTDOConfigurationDialog> m_tdoConfigDialog;
};
