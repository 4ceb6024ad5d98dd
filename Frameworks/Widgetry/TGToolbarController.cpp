/*
 * Fills a QToolBar with items supplied by data sources that the controller owns. Adopting a source
 * asks it for its identifiers, adds an item or separator for each in that order, and routes the
 * triggers of the items back to the source. The check for clashing identifiers is a separate call
 * that adoption does not repeat, so it belongs before adoption. Display and size modes are
 * remembered here and applied to the toolbar while there is one.
 */
#include "Widgetry/TGToolbarController.h"

#include "Widgetry/TGToolbarItem.h"

#include <QAction>
#include <QSet>
#include <QSize>

#include <atomic>

namespace {

// Shared by all controllers, so addition numbers are unique across the process and rise in the
// order of adoption, starting at 1.
std::atomic<quint64> g_lastAdditionNumber { 0 };

constexpr int kSmallIconSize = 24;
constexpr int kRegularIconSize = 32;

} // namespace

TGToolbarController::TGToolbarController(const QString &identifier, QObject *parent)
    : QObject(parent)
    , m_identifier(identifier)
    , m_toolbar(new QToolBar)
{
    m_toolbar->setObjectName(identifier);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Passing the members' initial values back through the setters applies them to the new
    // toolbar, which must exist by now.
    setDisplayMode(m_displayMode);
    setSizeMode(m_sizeMode);
}

TGToolbarController::~TGToolbarController()
{
    // The items (and the views they hold) go with their data sources, then the toolbar.
    m_entries.clear();
    delete m_toolbar.data();
}

void TGToolbarController::appendSeparatorItem()
{
    if (m_toolbar)
        m_toolbar->addSeparator();
}

QList<TGToolbarDataSource *> TGToolbarController::toolbarDataSources() const
{
    // These are borrowed pointers; the entries keep ownership.
    QList<TGToolbarDataSource *> dataSources;
    for (const Entry &entry : m_entries)
        dataSources.append(entry.dataSource.get());
    return dataSources;
}

QList<std::pair<quint64, TGToolbarDataSource *>> TGToolbarController::numberedToolbarDataSources() const
{
    QList<std::pair<quint64, TGToolbarDataSource *>> numbered;
    for (const Entry &entry : m_entries)
        numbered.append({ entry.additionNumber, entry.dataSource.get() });
    return numbered;
}

QList<TGToolbarItem *> TGToolbarController::items() const
{
    QList<TGToolbarItem *> items;
    // An item deleted elsewhere leaves a null entry, which is skipped, so the result can be
    // shorter than the list of items added.
    for (const QPointer<TGToolbarItem> &item : m_items) {
        if (item)
            items.append(item);
    }
    return items;
}

QList<TGToolbarItem *> TGToolbarController::itemsWithTag(int tag) const
{
    QList<TGToolbarItem *> tagged;
    for (TGToolbarItem *item : items()) {
        if (item->tag() == tag)
            tagged.append(item);
    }
    return tagged;
}

TGToolbarItem *TGToolbarController::itemWithTag(int tag) const
{
    const QList<TGToolbarItem *> tagged = itemsWithTag(tag);
    // Several items may share a tag; the one added first wins.
    return tagged.isEmpty() ? nullptr : tagged.first();
}

void TGToolbarController::setDisplayMode(DisplayMode displayMode)
{
    // Stored before the toolbar check, so the mode is remembered even without a toolbar.
    m_displayMode = displayMode;
    if (!m_toolbar)
        return;
    switch (displayMode) {
    case DisplayMode::IconAndLabel:
        m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    case DisplayMode::IconOnly:
        m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case DisplayMode::LabelOnly:
        m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    case DisplayMode::Default:
        m_toolbar->setToolButtonStyle(Qt::ToolButtonFollowStyle);
        break;
    }
}

void TGToolbarController::setSizeMode(SizeMode sizeMode)
{
    m_sizeMode = sizeMode;
    if (!m_toolbar)
        return;
    const int size = sizeMode == SizeMode::Small ? kSmallIconSize : kRegularIconSize;
    m_toolbar->setIconSize(QSize(size, size));
}

bool TGToolbarController::acceptsToolbarDataSource(const TGToolbarDataSource &dataSource) const
{
    QSet<QString> present;
    for (const Entry &entry : m_entries) {
        for (const QString &identifier : entry.dataSource->toolbarItemIdentifiers())
            present.insert(identifier);
    }
    // Separators may appear in any number of sources, so they never clash. If A and a separator
    // are present, a source with a separator and B is accepted, while one with a separator and A
    // is refused.
    present.remove(TGToolbarSeparatorItemIdentifier);
    for (const QString &identifier : dataSource.toolbarItemIdentifiers()) {
        if (present.contains(identifier))
            return false;
    }
    return true;
}

void TGToolbarController::adoptToolbarDataSource(std::unique_ptr<TGToolbarDataSource> dataSource)
{
    // Taken before the move below, which leaves the parameter empty.
    TGToolbarDataSource *added = dataSource.get();
    // The entry owns the source from here on. The trigger connections below capture its raw
    // pointer and rely on the entry to keep it alive.
    m_entries.push_back({ ++g_lastAdditionNumber, std::move(dataSource) });
    for (const QString &identifier : added->toolbarItemIdentifiers()) {
        if (identifier == TGToolbarSeparatorItemIdentifier) {
            appendSeparatorItem();
            continue;
        }
        TGToolbarItem *item = added->toolbarItemForItemIdentifier(identifier);
        // A source may list an identifier it has no item for; the rest are still added.
        if (!item)
            continue;
        // Recorded whether or not there is a toolbar, so lookups by tag find the item either way.
        m_items.append(item);
        // A view item is used through its view; a plain one reports here.
        connect(item, &QAction::triggered, this, [added, item] { added->performToolbarItemAction(item); });
        if (m_toolbar)
            m_toolbar->addAction(item);
    }
}
