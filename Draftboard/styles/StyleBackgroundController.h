#pragma once

#include <QString>

#include <memory>

class QWidget;
class TGSlideLayersDataSource;

// The "Background" tab of the style editor: the look's background and content area.
// It edits the style editor's shared look and lives while the style panel is open.
class StyleBackgroundController
{
public:
    StyleBackgroundController();
    ~StyleBackgroundController();

    // The tab's page; identifier "background", label "Background".
    QWidget *backgroundStyleTabViewItem() const { return m_view.get(); }
    static QString tabIdentifier() { return QStringLiteral("background"); }
    static QString tabLabel() { return QStringLiteral("Background"); }

    // Shows the look's values in the controls.
    void setupControls(TGSlideLayersDataSource *look);
    // Puts the controls back to a new look's values.
    void setToDefault();

private:
    std::unique_ptr<QWidget> m_view;
};
