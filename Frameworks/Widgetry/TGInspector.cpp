/*
 * Runs one floating panel that shows a title above an exchangeable pane, and keeps a process-wide
 * pointer to it. A refresh first lets the delegate swap the pane through
 * setInspectorPropertiesTitle, then fills whichever pane is in place afterwards. With no shared
 * panel made, the static refresh does nothing.
 */
#include "Widgetry/TGInspector.h"

#include "Widgetry/TGInspectorProperties.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<TGInspector> &sharedInspector()
{
    // The guarded pointer turns null when the panel is deleted, so showInspector then makes a new
    // one.
    static QPointer<TGInspector> inspector;
    return inspector;
}
} // namespace

TGInspector::TGInspector()
    : TGKeyPanel(QRectF(0, 0, 260, 320), TitledWindowMask | ClosableWindowMask)
{
    setFloatingPanel(true);
    setWindowTitle(tr("Inspector"));
    auto *content = new QWidget();
    m_layout = new QVBoxLayout(content);
    m_titleLabel = new QLabel(content);
    m_layout->addWidget(m_titleLabel);
    m_layout->addStretch();
    setContentView(content);
}

TGInspector::~TGInspector()
{
    // The pane's view sits in this panel's layout: drop the pane while the layout still exists.
    m_properties.reset();
}

TGInspector *TGInspector::showInspector()
{
    QPointer<TGInspector> &inspector = sharedInspector();
    if (!inspector)
        inspector = new TGInspector();
    inspector->show();
    inspector->raise();
    return inspector;
}

TGInspector *TGInspector::inspectorRef()
{
    return sharedInspector();
}

void TGInspector::refresh()
{
    if (TGInspector *inspector = sharedInspector())
        inspector->refreshInspector();
}

void TGInspector::setInspectorPropertiesTitle(std::unique_ptr<TGInspectorProperties> properties, const QString &title)
{
    if (m_properties && m_properties->propertiesView())
        m_properties->propertiesView()->hide();
    // This deletes the previous pane together with the view it owns; pointers taken earlier from
    // inspectorProperties are dead from here on.
    m_properties = std::move(properties);
    m_isMultipleSelection = false;
    m_titleLabel->setText(m_properties ? title : QString());
    if (m_properties && m_properties->propertiesView()) {
        // Above the stretch, so the pane sits at the top.
        m_layout->insertWidget(1, m_properties->propertiesView());
        m_properties->propertiesView()->show();
    }
}

void TGInspector::setIsMultipleSelection()
{
    // Has to come first, because it resets both the flag and the title that are set next.
    setInspectorPropertiesTitle(nullptr, QString());
    m_isMultipleSelection = true;
    m_titleLabel->setText(tr("Multiple Selection"));
}

QString TGInspector::inspectorTitle() const
{
    return m_titleLabel->text();
}

void TGInspector::refreshInspector()
{
    if (m_delegate)
        m_delegate->updateInspector(this);
    // Tested only after the delegate has run, since it may have set or removed the pane. Without a
    // delegate the current pane just fills itself again.
    if (m_properties)
        m_properties->updatePropertiesWithDelegate();
}
