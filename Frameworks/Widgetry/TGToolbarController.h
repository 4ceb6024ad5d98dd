#pragma once

#include "Widgetry/TGToolbarDataSource.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

class TGToolbarItem;

// One toolbar assembled from data sources: each data source, in the order added, puts its items
// (and separators) into the toolbar, and its items report back to it when used. The controller
// owns its data sources and the toolbar until a window takes the toolbar over (addToolBar).
class TGToolbarController : public QObject
{
    Q_OBJECT

public:
    enum class DisplayMode { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };
    enum class SizeMode { Default = 0, Regular = 1, Small = 2 };

    explicit TGToolbarController(const QString &identifier, QObject *parent = nullptr);
    ~TGToolbarController() override;

    QString identifier() const { return m_identifier; }
    // nullptr once a window that took it over has gone.
    QToolBar *toolbar() const { return m_toolbar; }

    // Takes the data source and adds its items. Refused (false, the data source stays with the
    // caller) for none, or when one of its item identifiers is already in this toolbar.
    template <class Kind> bool addToolbarDataSource(std::unique_ptr<Kind> &dataSource)
    {
        if (!dataSource || !acceptsToolbarDataSource(*dataSource))
            return false;
        adoptToolbarDataSource(std::unique_ptr<TGToolbarDataSource>(dataSource.release()));
        return true;
    }
    void appendSeparatorItem();

    QList<TGToolbarDataSource *> toolbarDataSources() const;
    template <class Kind> QList<Kind *> toolbarDataSourcesFilteredByKindOfClass() const
    {
        QList<Kind *> kinds;
        for (TGToolbarDataSource *dataSource : toolbarDataSources()) {
            if (auto *kind = dynamic_cast<Kind *>(dataSource))
                kinds.append(kind);
        }
        return kinds;
    }
    // The data sources with the process-wide order of their addition (for the manager).
    QList<std::pair<quint64, TGToolbarDataSource *>> numberedToolbarDataSources() const;

    // The items in toolbar order, separators left out.
    QList<TGToolbarItem *> items() const;
    QList<TGToolbarItem *> itemsWithTag(int tag) const;
    TGToolbarItem *itemWithTag(int tag) const; // the first; nullptr when none

    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode displayMode);
    SizeMode sizeMode() const { return m_sizeMode; }
    void setSizeMode(SizeMode sizeMode);

private:
    bool acceptsToolbarDataSource(const TGToolbarDataSource &dataSource) const;
    void adoptToolbarDataSource(std::unique_ptr<TGToolbarDataSource> dataSource);

    struct Entry
    {
        quint64 additionNumber = 0;
        std::unique_ptr<TGToolbarDataSource> dataSource;
    };

    QString m_identifier;
    QPointer<QToolBar> m_toolbar;
    std::vector<Entry> m_entries;
    QList<QPointer<TGToolbarItem>> m_items;
    DisplayMode m_displayMode = DisplayMode::Default;
    SizeMode m_sizeMode = SizeMode::Default;
};
