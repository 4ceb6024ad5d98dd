/*
 * Maps class names to factories that build inspector panes on request. The single shared registry
 * fills itself with the framework's panes when it is constructed; later registrations can add
 * names but not replace one. A lookup runs the stored factory, so each request for a known name
 * gives a new pane owned by the caller.
 */
#include "Draftboard/canvas/InspectorRegistry.h"

#include "Slidework/inspectors/TGEquationProperties.h"
#include "Slidework/inspectors/TGImageProperties.h"
#include "Slidework/inspectors/TGLineProperties.h"
#include "Slidework/inspectors/TGLinkProperties.h"
#include "Slidework/inspectors/TGMovieProperties.h"
#include "Slidework/inspectors/TGPenProperties.h"
#include "Slidework/inspectors/TGShapeProperties.h"
#include "Slidework/inspectors/TGSymbolProperties.h"
#include "Slidework/inspectors/TGTextProperties.h"

#include <algorithm>

namespace {

// The unique_ptr to the pane becomes a unique_ptr to TGInspectorProperties when the std::function
// returns it, which needs the complete pane class and hence the includes above.
template <class Pane> InspectorRegistry::Factory factoryOf()
{
    return [] { return std::make_unique<Pane>(); };
}

} // namespace

InspectorRegistry &InspectorRegistry::sharedInstance()
{
    static InspectorRegistry registry;
    return registry;
}

InspectorRegistry::InspectorRegistry()
{
    // The string is the lookup key and is not tied to the template argument, so renaming a pane
    // class does not change its key. The results can be ignored: the hash starts empty and the
    // nine names differ.
    registerInspectorPropertiesClass(QStringLiteral("TGEquationProperties"), factoryOf<TGEquationProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGImageProperties"), factoryOf<TGImageProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGLineProperties"), factoryOf<TGLineProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGLinkProperties"), factoryOf<TGLinkProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGMovieProperties"), factoryOf<TGMovieProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGPenProperties"), factoryOf<TGPenProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGShapeProperties"), factoryOf<TGShapeProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGSymbolProperties"), factoryOf<TGSymbolProperties>());
    registerInspectorPropertiesClass(QStringLiteral("TGTextProperties"), factoryOf<TGTextProperties>());
}

bool InspectorRegistry::registerInspectorPropertiesClass(const QString &className, Factory factory)
{
    // An empty factory is refused at this point because calling it during a lookup would throw
    // std::bad_function_call.
    if (className.isEmpty() || !factory || m_factories.contains(className))
        return false;
    m_factories.insert(className, std::move(factory));
    return true;
}

std::unique_ptr<TGInspectorProperties> InspectorRegistry::newInspectorPropertiesOfClassNamed(
    const QString &className) const
{
    const auto found = m_factories.constFind(className);
    return found == m_factories.constEnd() ? nullptr : (*found)();
}

QStringList InspectorRegistry::registeredClassNames() const
{
    QStringList names = m_factories.keys();
    // QHash gives its keys in no fixed order; sorting makes the answer repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
