/*
 * Puts the shared tool presets into a known state around a test and records the menus they
 * announce. SetUp drops the shared instance, clears the five stored keys, writes the symbol
 * pictures and then subscribes to the menu notifications. A notification replaces the last menu
 * kept for its name and raises that name's count, and tests read both through lastMenu() and
 * postsOf(). The tabs are reached through presets(), while restart() stores them and drops the
 * instance so that the next access builds it again.
 */
#pragma once

#include "Draftboard/presets/LineToolCustomization.h"
#include "Draftboard/presets/PenToolCustomization.h"
#include "Draftboard/presets/ShapeToolCustomization.h"
#include "Draftboard/presets/SymbolToolCustomization.h"
#include "Draftboard/presets/TextToolCustomization.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGNotificationCenter.h"
#include "Platform/TGUserDefaults.h"
#include "Slidework/objects/TGSymbolManager.h"
#include "Widgetry/TGMenuDescription.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

// Every test starts as a first start of the editor: no stored presets, no tabs made yet, and a
// symbol library of four pictures.
class PresetTest : public testing::Test
{
protected:
    inline static const QStringList kKeys { TextToolCustomization::DefaultsKey, PenToolCustomization::DefaultsKey,
        LineToolCustomization::DefaultsKey, ShapeToolCustomization::DefaultsKey, SymbolToolCustomization::DefaultsKey };
    inline static const QStringList kMenuNames { TGCustomizedTextMenuUpdatedNotification,
        TGCustomizedPensMenuUpdatedNotification, TGCustomizedLinesMenuUpdatedNotification,
        TGCustomizedShapesAndSymbolsMenuUpdatedNotification };

    void SetUp() override
    {
        // Dropped before the keys are cleared, since presets already read would stay in memory and
        // hide the empty defaults.
        ToolPresets::discardSharedInstance();
        for (const QString &key : kKeys)
            TGUserDefaults::standardUserDefaults().removeObjectForKey(key);
        QDir().mkpath(TGSymbolManager::symbolsDirectory());
        const QList<QColor> colors { Qt::red, Qt::green, Qt::blue, Qt::black };
        const QStringList names { QStringLiteral("Circle1"), QStringLiteral("Star2"), QStringLiteral("Triangle6"),
            QStringLiteral("heart3") };
        // A picture takes the colour at its own index, so both lists must have the same length.
        for (int i = 0; i < names.size(); ++i) {
            QImage picture(32, 32, QImage::Format_ARGB32);
            picture.fill(colors.at(i));
            picture.save(QDir(TGSymbolManager::symbolsDirectory()).filePath(names.at(i) + QStringLiteral(".png")));
        }
        for (const QString &name : kMenuNames)
            m_tokens << TGNotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const TGNotification &notification) {
                    m_menus[notification.name]
                        = notification.userInfo.value(TGCustomizedMenuKey).value<TGMenuDescription>();
                    ++m_posts[notification.name];
                });
    }

    void TearDown() override
    {
        // The callbacks capture this fixture, so they must be removed before it is destroyed.
        for (const auto token : m_tokens)
            TGNotificationCenter::defaultCenter().removeObserver(token);
        ToolPresets::discardSharedInstance();
        for (const QString &key : kKeys)
            TGUserDefaults::standardUserDefaults().removeObjectForKey(key);
        QDir(TGSymbolManager::symbolsDirectory()).removeRecursively();
    }

    // The editor quits and starts again: the tabs are made anew from what was stored.
    static void restart()
    {
        // References to tabs taken before a restart must not be used after it; fetch them again
        // through presets().
        ToolPresets::sharedInstance().updateUserDefaults();
        ToolPresets::discardSharedInstance();
    }

    // Keeps the menu's order and its repeats, so two separators appear as two entries of -1.
    static QList<int> tagsOf(const TGMenuDescription &menu)
    {
        QList<int> tags;
        for (const auto &item : menu.items)
            tags << item.tag;
        return tags;
    }

    // A name that was never posted gives an empty menu and a count of 0, because value() falls
    // back to a default.
    TGMenuDescription lastMenu(const QString &name) const { return m_menus.value(name); }
    int postsOf(const QString &name) const { return m_posts.value(name); }

    static ToolPresets &presets() { return ToolPresets::sharedInstance(); }

private:
    QList<TGNotificationCenter::Token> m_tokens;
    QHash<QString, TGMenuDescription> m_menus;
    QHash<QString, int> m_posts;
};
