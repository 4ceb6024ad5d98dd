#pragma once

#include <QString>

#include <memory>

class QWidget;
class TGSlideLayersDataSource;

// The "Shapes & Media" tab of the style editor: the look's shape colours, line width and shadow.
// It edits the style editor's shared look and lives while the style panel is open.
class StyleShapeController
{
public:
    StyleShapeController();
    ~StyleShapeController();

    // The tab's page; identifier "shapes", label "Shapes & Media".
    QWidget *shapeStyleTabViewItem() const { return m_view.get(); }
    static QString tabIdentifier() { return QStringLiteral("shapes"); }
    static QString tabLabel() { return QStringLiteral("Shapes & Media"); }

    // Shows the look's values in the controls.
    void setupControls(TGSlideLayersDataSource *look);
    // Puts the controls back to a new look's values.
    void setToDefault();

private:
    std::unique_ptr<QWidget> m_view;
};
