/*
 * Parses the bundled JSON resource into named colour lists on first use and answers lookups from
 * that cached result. The lookups scan in file order, so the first of several equal names or keys
 * wins.
 */
#include "Draftboard/panels/ColorLists.h"

#include "Draftboard/TGDraftboardLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>

namespace {

struct ColorList
{
    QString name;
    QList<QPair<QString, QColor>> colors;
};

QList<ColorList> readColorLists()
{
    QList<ColorList> lists;
    QFile file(QStringLiteral(":/panels/ColorLists.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDraftboard) << "The colour lists could not be read";
        return lists;
    }
    // Malformed JSON or a missing "lists" entry falls through as empty objects and arrays, which
    // gives no lists.
    const QJsonArray entries
        = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("lists")).toArray();
    for (const QJsonValue &entry : entries) {
        ColorList list;
        list.name = entry.toObject().value(QStringLiteral("name")).toString();
        const QJsonArray colors = entry.toObject().value(QStringLiteral("colors")).toArray();
        for (const QJsonValue &color : colors) {
            const QJsonArray pair = color.toArray();
            // An index past the end gives an undefined value, hence an empty string and an invalid
            // colour, so reading before the size check does no harm. ["Sky", "#87ceeb"] is kept;
            // ["Sky"] alone is dropped.
            const QColor value = QColor::fromString(pair.at(1).toString());
            if (pair.size() == 2 && value.isValid())
                list.colors.append({ pair.at(0).toString(), value });
        }
        // A list without a name is left out, while a named list without colours stays.
        if (!list.name.isEmpty())
            lists.append(list);
    }
    return lists;
}

const QList<ColorList> &colorLists()
{
    // Read once and never changed afterwards, so pointers from colorListNamed() stay valid. A
    // failed read is cached too and is not tried again.
    static const QList<ColorList> lists = readColorLists();
    return lists;
}

const ColorList *colorListNamed(const QString &listName)
{
    for (const ColorList &list : colorLists()) {
        if (list.name == listName)
            return &list;
    }
    return nullptr;
}

} // namespace

namespace ColorLists {

QStringList availableColorListNames()
{
    QStringList names;
    for (const ColorList &list : colorLists())
        names.append(list.name);
    return names;
}

QStringList keysOfColorListNamed(const QString &listName)
{
    QStringList keys;
    if (const ColorList *list = colorListNamed(listName)) {
        for (const auto &color : list->colors)
            keys.append(color.first);
    }
    return keys;
}

QColor colorForKeyInColorListNamed(const QString &key, const QString &listName)
{
    if (const ColorList *list = colorListNamed(listName)) {
        for (const auto &color : list->colors) {
            if (color.first == key)
                return color.second;
        }
    }
    return {};
}

} // namespace ColorLists
