#pragma once

#include "Draftboard/presets/GeneralToolCustomization.h"

#include <QPointer>
#include <QWidget>

class QCloseEvent;
#include <QTabWidget>

// The floating panel of the tool presets: one tab per tool (text, pens, lines, shapes, symbols),
// each the view of its tab. Closing it writes every tab's presets to the user defaults.
class ToolCustomization : public QWidget
{
    Q_OBJECT

public:
    ToolCustomization();
    ~ToolCustomization() override;

    QTabWidget *customizationTabView() const { return m_customizationTabView; }

    // Selects the tab, centres the panel and brings it to the front.
    void showCustomizationPanelForType(GeneralToolCustomization::PanelType panelType);
    void notifyOfToolCustomizationMenuUpdate();
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QTabWidget> m_customizationTabView;
};
