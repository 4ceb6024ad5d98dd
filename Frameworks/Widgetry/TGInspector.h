#pragma once

#include "Widgetry/TGKeyPanel.h"

#include <QString>

#include <memory>

class QLabel;
class QVBoxLayout;
class TGInspector;
class TGInspectorProperties;

// The inspector's delegate: asked, on every refresh, to hand the panel the pane to show.
class TGInspectorDelegate
{
public:
    virtual ~TGInspectorDelegate() = default;
    virtual void updateInspector(TGInspector *inspector) = 0;
};

// The one floating inspector panel of an application. It shows one pane (or none) under a title;
// on a refresh it asks its delegate for the pane, then has the pane fill itself.
class TGInspector : public TGKeyPanel
{
    Q_OBJECT

public:
    TGInspector();
    ~TGInspector() override;

    // The shared panel, made on first use, shown and raised.
    static TGInspector *showInspector();
    // The shared panel when it has been made, else nullptr.
    static TGInspector *inspectorRef();
    // Refreshes the shared panel when there is one.
    static void refresh();

    TGInspectorDelegate *delegate() const { return m_delegate; }
    void setDelegate(TGInspectorDelegate *delegate) { m_delegate = delegate; }

    // Takes the pane (nullptr: show none) and shows its view under the title. The previous pane
    // is dropped.
    void setInspectorPropertiesTitle(std::unique_ptr<TGInspectorProperties> properties, const QString &title);
    TGInspectorProperties *inspectorProperties() const { return m_properties.get(); }
    QString inspectorTitle() const;
    // Several objects are chosen: no pane, and the panel says so. A new pane ends that state.
    void setIsMultipleSelection();
    bool isMultipleSelection() const { return m_isMultipleSelection; }

    // Asks the delegate for the pane, then has the pane fill itself.
    void refreshInspector();

private:
    TGInspectorDelegate *m_delegate = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_titleLabel = nullptr;
    std::unique_ptr<TGInspectorProperties> m_properties;
    bool m_isMultipleSelection = false;
};
