#pragma once

#include <QString>

#include <memory>

class QWidget;
class TGSlideLayersDataSource;

// The "Text" tab of the style editor: the look's text levels and bullets.
// It edits the style editor's shared look and lives while the style panel is open.
class StyleTextController
{
public:
    StyleTextController();
    ~StyleTextController();

    // The tab's page; identifier "text", label "Text".
    QWidget *textStyleTabViewItem() const { return m_view.get(); }
    static QString tabIdentifier() { return QStringLiteral("text"); }
    static QString tabLabel() { return QStringLiteral("Text"); }

    // Shows the look's values in the controls.
    void setupControls(TGSlideLayersDataSource *look);
    // Puts the controls back to a new look's values.
    void setToDefault();

private:
    std::unique_ptr<QWidget> m_view;
};
