#pragma once

#include "Widgetry/TGKeyPanel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QTabWidget;
class StyleBackgroundController;
class StyleFilesController;
class StyleLayoutController;
class StyleShapeController;
class StyleTextController;

class TGSlideLayersDataSource;

// The style editor: a floating panel whose tabs are the style list ("Styles", always there) and,
// while a style is selected, the text, shapes and background editors. It owns the one shared
// look that every style editor edits, and the style browser through which the rest of the editor
// reaches styles.
class StyleController : public QObject
{
    Q_OBJECT

public:
    // Made on first use.
    static StyleController &sharedInstance();
    static bool hasSharedInstance();
    // Forgets the controller with its panel and browser; nothing when none exists.
    static void releaseSharedInstance();

    StyleController();
    ~StyleController() override;

    TGKeyPanel *stylesPanel() const { return m_stylesPanel; }
    QTabWidget *stylesTabView() const { return m_stylesTabView; }
    StyleFilesController &filesController() { return *m_filesController; }
    // The shared style look; never nullptr.
    TGSlideLayersDataSource *stylesDataSource() const { return m_stylesDataSource.get(); }
    // The style browser, made on first use.
    StyleLayoutController &layoutController();
    // The editors exist while the panel is open.
    StyleTextController *textController() const { return m_textController.get(); }
    StyleShapeController *shapeController() const { return m_shapeController.get(); }
    StyleBackgroundController *backgroundController() const { return m_backgroundController.get(); }

    // Makes the editors, centres the panel, shows it in front and refreshes the tabs.
    void showStyles();
    // With a style selected, the three editor tabs are there (once each); without, they are not.
    // Nothing while the panel is hidden.
    void refreshStylesTabView();
    void removeStyleSpecificTabViewItems();
    // The tab identifiers in their order.
    QStringList tabIdentifiers() const;
    void setupControls();
    void setToDefaults();
    // A new default look replaces the shared one.
    void resetDataSource();
    void setSelectedStyleHasBeenModified(bool styleHasBeenModified);

    // The panel's tab view is about to show, or has shown, the tab at the index.
    void tabViewWillSelectTabViewItem(int index);
    void tabViewDidSelectTabViewItem(int index);
    // The panel closes: the selected style is written, its thumbnail redrawn, the editors go.
    void windowWillClose();

private:
    QString identifierOfTab(int index) const;
    void releaseStyleEditors();

    QPointer<TGKeyPanel> m_stylesPanel;
    QTabWidget *m_stylesTabView = nullptr;
    std::unique_ptr<StyleFilesController> m_filesController;
    std::unique_ptr<StyleTextController> m_textController;
    std::unique_ptr<StyleShapeController> m_shapeController;
    std::unique_ptr<StyleBackgroundController> m_backgroundController;
    std::unique_ptr<StyleLayoutController> m_layoutController;
    std::unique_ptr<TGSlideLayersDataSource> m_stylesDataSource;
};
