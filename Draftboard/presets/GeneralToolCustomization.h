#pragma once

#include "Widgetry/TGGridCell.h"
#include "Widgetry/TGMenuDescription.h"
#include "Widgetry/TGTargetAction.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <QBoxLayout>
#include <QColorDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVariantList>
class QFormLayout;
class QWidget;
#include "Widgetry/TGGridCellView.h"

// What every tab of the tool customisation shares: a one-column grid of sample cells (one per
// preset, in preset order), a colour for the selected preset, an opacity level, adding, removing
// and resetting presets, the numbering of presets by tag, and the tool menu that the editing tools
// show. Every change to the presets rebuilds the menu and posts it at once; the presets are kept
// in the user defaults, read when the tab is made and written when the panel closes or the
// editor quits.
class GeneralToolCustomization : public QObject
{
    Q_OBJECT

public:
    // The tab's index in the panel.
    enum class PanelType : int { Text = 0, Pens = 1, Lines = 2, Shapes = 3, Symbols = 4 };
    // Tags of the fixed items of a tool menu.
    enum MenuItemTag : int { CustomizeItemTag = -2, SeparatorItemTag = -1 };

    GeneralToolCustomization(PanelType panelType, int firstToolItemTag);
    ~GeneralToolCustomization() override;

    PanelType panelType() const { return m_panelType; }
    QWidget *toolView() const { return m_toolView.get(); }
    TGGridCellView *toolGridView() const { return m_toolGridView; }
    // How the editor finds the preset that a menu item names; nullptr when none has the tag.
    std::shared_ptr<TGGridCell> gridCellWithTag(int tag) const;
    std::shared_ptr<TGGridCell> selectedCell() const;
    int numberOfPresets() const;

    // Lays the grid out in one column and reads the presets (or the built-in ones); tabs put
    // their own grid settings in place first.
    virtual void awakeFromNib();

    virtual bool canSetOpacity() const { return true; }
    // Percent, clamped to 0-100.
    void setOpacityLevel(qreal percent);
    // Gives the selected preset the stored opacity first; then answers it in percent.
    virtual qreal opacityLevel();
    qreal storedOpacityLevel() const { return m_opacityLevel; } // a fraction

    // What the menu's preset items call (the canvas editor's preset choice).
    void setToolMenuTargetMenuItemSelectionAction(const TGTargetAction &targetAction);
    TGTargetAction toolMenuTargetAction() const { return m_toolMenuTargetAction; }

    // "Customize...", then the presets after a separator (none without presets).
    virtual TGMenuDescription customizedToolMenu() const;
    void addGridCellItemsToMenu(TGMenuDescription &menu) const;
    virtual void notifyOfMenuUpdate() = 0;

    virtual void addItem() = 0;
    virtual void removeItem();
    // Recolours the selected preset with the colour at the stored opacity; an invalid colour
    // means the preset's own (so that a new opacity is applied).
    virtual void setColor(const QColor &color);
    // No presets, no selection, full opacity; tabs then add their built-in presets. The tag
    // counter is left where it is.
    virtual void resetToDefaults();
    // A colour dropped at the point; false when the point is on no preset.
    virtual bool gridViewDroppedColorAtPoint(const QColor &color, const QPointF &point);
    virtual void gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell);

    void showCustomizationPanel(QObject *sender = nullptr);
    virtual void updateUserDefaults() = 0;
    virtual void restoreWithUserDefaults() = 0;

    bool addGridCellAllowed() const { return m_addGridCellAllowed; }
    void setAddGridCellAllowed(bool allowed);
    bool gridCellIsSelected() const { return m_gridCellIsSelected; }
    void setGridCellIsSelected(bool selected) { m_gridCellIsSelected = selected; }
    int nextToolItemTag() const { return m_nextToolItemTag; }

protected:
    // The tag of the next preset; the counter goes up by one.
    virtual int takeNextToolItemTag() { return m_nextToolItemTag++; }
    void setNextToolItemTag(int tag) { m_nextToolItemTag = tag; }
    void addPresetCell(const std::shared_ptr<TGGridCell> &cell);
    void arrangeCells();
    void redrawGrid();
    void setControlsView(QWidget *controls);
    // A form for the tab's own controls, already in place beside the grid.
    QFormLayout *addControlsForm();
    // The presets kept under the key, with the tab emptied for them; nothing, with the built-in
    // presets in place instead, when none are kept.
    std::optional<QVariantList> storedPresetsOrBuiltIns(const QString &key);
    // The selected preset takes the stored opacity as it is (not through its colour); answers
    // the opacity in percent.
    qreal giveSelectedCellStoredOpacity();
    void setOpacityControlEnabled(bool enabled);
    void postMenu(const QString &notificationName, const TGMenuDescription &menu);

    // The colour that recolouring replaces, and how it is set.
    virtual QColor cellColor(const TGGridCell &cell) const = 0;
    virtual void setCellColor(TGGridCell &cell, const QColor &color) = 0;

private:
    void buildToolView();
    void showColorPanel();

    PanelType m_panelType;
    std::unique_ptr<QWidget> m_toolView;
    QPointer<TGGridCellView> m_toolGridView;
    QPointer<QBoxLayout> m_placeholderBox;
    QPointer<QSpinBox> m_opacityControl;
    QPointer<QPushButton> m_addButton;
    QPointer<QColorDialog> m_colorPanel;
    TGTargetAction m_toolMenuTargetAction;
    qreal m_opacityLevel = 1.0;
    int m_nextToolItemTag = 0;
    bool m_addGridCellAllowed = true;
    bool m_gridCellIsSelected = false;
};
