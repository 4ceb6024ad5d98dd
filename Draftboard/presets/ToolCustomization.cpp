/*
 * Gathers the views of the five preset tabs in one floating window and saves the presets when it
 * closes. The views are borrowed: they come from the tabs held by ToolPresets and are handed back
 * before the window is destroyed.
 */
#include "Draftboard/presets/ToolCustomization.h"

#include "Draftboard/presets/ToolPresets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct TabRow
{
    GeneralToolCustomization::PanelType panelType;
    const char *identifier;
    const char *label;
};

// A row's place here becomes its tab index, and showCustomizationPanelForType uses the PanelType's
// number as that index, so the rows must stay in the enum's order.
constexpr TabRow kTabs[] = {
    { GeneralToolCustomization::PanelType::Text, "text", "Text" },
    { GeneralToolCustomization::PanelType::Pens, "pens", "Pens" },
    { GeneralToolCustomization::PanelType::Lines, "lines", "Lines" },
    { GeneralToolCustomization::PanelType::Shapes, "shapes", "Shapes" },
    { GeneralToolCustomization::PanelType::Symbols, "symbols", "Symbols" },
};

} // namespace

ToolCustomization::ToolCustomization()
    : QWidget(nullptr, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Customize Tools"));
    auto *layout = new QVBoxLayout(this);
    m_customizationTabView = new QTabWidget;
    layout->addWidget(m_customizationTabView);
    for (const TabRow &row : kTabs) {
        // Asking for the tab also makes it if it does not exist yet, so building the panel makes
        // all five.
        QWidget *view = ToolPresets::sharedInstance().toolCustomizationForType(row.panelType).toolView();
        view->setObjectName(QString::fromLatin1(row.identifier));
        m_customizationTabView->addTab(view, QString::fromLatin1(row.label));
    }
    resize(620, 460);
}

ToolCustomization::~ToolCustomization()
{
    // The tab views belong to their tabs.
    while (m_customizationTabView && m_customizationTabView->count() > 0) {
        // Without a parent the view survives the tab widget, which would otherwise delete it as
        // its child.
        QWidget *view = m_customizationTabView->widget(0);
        m_customizationTabView->removeTab(0);
        view->setParent(nullptr);
    }
}

void ToolCustomization::showCustomizationPanelForType(GeneralToolCustomization::PanelType panelType)
{
    m_customizationTabView->setCurrentIndex(int(panelType));
    // Puts the window's centre on that of the usable screen area; with no screen it stays where it
    // is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void ToolCustomization::notifyOfToolCustomizationMenuUpdate()
{
    ToolPresets::sharedInstance().notifyOfToolCustomizationMenuUpdate();
}

void ToolCustomization::windowWillClose()
{
    ToolPresets::sharedInstance().updateUserDefaults();
}

void ToolCustomization::closeEvent(QCloseEvent *event)
{
    // The presets are written before the base class handles the event.
    windowWillClose();
    QWidget::closeEvent(event);
}
