#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;
class TGInspectorProperties;

// The common root of an inspector pane's delegate. A delegate implements any of the callback
// interfaces below; setDelegate() records which ones with dynamic_cast and calls only those. The
// root is inherited virtually so that a delegate of several interfaces is still one delegate.
class TGInspectorPropertiesDelegate
{
public:
    virtual ~TGInspectorPropertiesDelegate() = default;
};

// Answers the object that a pane shows. The framework does not know the panes' object types, so
// the object travels as a QVariant holding the pointer type that the panes read (null: none).
class TGInspectorPropertiesObjectDelegate : public virtual TGInspectorPropertiesDelegate
{
public:
    virtual QVariant objectToUpdateInspectorProperties(TGInspectorProperties *properties) = 0;
};

// Asked to have the shown object updated: it sends the pane applyPropertiesToObject() with the
// object, then redraws.
class TGInspectorPropertiesUpdateDelegate : public virtual TGInspectorPropertiesDelegate
{
public:
    virtual void requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties) = 0;
};

// Asked to open one of the application's panels for the pane ("color", "shadow", "line width").
class TGInspectorPropertiesDialogDelegate : public virtual TGInspectorPropertiesDelegate
{
public:
    virtual void inspectorPropertiesRequestsOpenDialogNamed(TGInspectorProperties *properties, const QString &name) = 0;
};

// The base of every inspector pane: it owns the pane's view, keeps a delegate that it does not
// own, and reaches the shown object only through that delegate.
class TGInspectorProperties : public QObject
{
    Q_OBJECT

public:
    TGInspectorProperties();
    ~TGInspectorProperties() override;

    TGInspectorPropertiesDelegate *delegate() const { return m_delegate; }
    virtual void setDelegate(TGInspectorPropertiesDelegate *delegate);
    bool delegateRespondsToObjectToUpdate() const { return m_objectDelegate != nullptr; }
    bool delegateRespondsToRequestToUpdate() const { return m_updateDelegate != nullptr; }
    bool delegateRespondsToRequestsOpenDialog() const { return m_dialogDelegate != nullptr; }

    // The pane's view, which the inspector panel shows; the pane keeps owning it.
    QWidget *propertiesView() const { return m_propertiesView.get(); }

    // Fill: asks the delegate for the object (none when it doesn't answer) and shows it.
    void updatePropertiesWithDelegate();
    // Asks the delegate, when it answers, to have the object updated from the pane.
    void requestToUpdateObjectWithDelegate();
    // Apply: writes the controls' values to the object (a QVariant as the delegate answers it).
    virtual void applyPropertiesToObject(const QVariant &object) = 0;

    // Button actions: ask the delegate to open its colour, shadow or line-width panel.
    void showColorPanel();
    void showShadowPanel();
    void showLineWidthPanel();

protected:
    // Shows the object, or clears the controls for a null one.
    virtual void applyPropertiesForInspectedObject(const QVariant &object) = 0;
    void setPropertiesView(std::unique_ptr<QWidget> view);
    void requestOpenDialogNamed(const QString &name);

private:
    TGInspectorPropertiesDelegate *m_delegate = nullptr;
    TGInspectorPropertiesObjectDelegate *m_objectDelegate = nullptr;
    TGInspectorPropertiesUpdateDelegate *m_updateDelegate = nullptr;
    TGInspectorPropertiesDialogDelegate *m_dialogDelegate = nullptr;
    std::unique_ptr<QWidget> m_propertiesView;
};
