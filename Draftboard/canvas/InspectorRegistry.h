#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TGInspectorProperties;

// Which inspector pane shows an object: screen objects name the class of their pane
// (inspectorPropertiesClassName()), and the registry makes a new pane of that name. The panes
// of the framework's object kinds are registered from the start.
class InspectorRegistry
{
public:
    using Factory = std::function<std::unique_ptr<TGInspectorProperties>()>;

    static InspectorRegistry &sharedInstance();

    InspectorRegistry(const InspectorRegistry &) = delete;
    InspectorRegistry &operator=(const InspectorRegistry &) = delete;

    // A second registration of a name is refused (false).
    bool registerInspectorPropertiesClass(const QString &className, Factory factory);
    // nullptr for a null or unknown name.
    std::unique_ptr<TGInspectorProperties> newInspectorPropertiesOfClassNamed(const QString &className) const;
    QStringList registeredClassNames() const;

private:
    InspectorRegistry();

    QHash<QString, Factory> m_factories;
};
