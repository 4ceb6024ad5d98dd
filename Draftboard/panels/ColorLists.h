#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// Named lists of named colours, shipped with the editor as a resource (the desktop has no colour
// lists of its own to offer). Lists and keys keep the order they are written in.
namespace ColorLists {

QStringList availableColorListNames();
// The keys of the list in its order; empty for an unknown list.
QStringList keysOfColorListNamed(const QString &listName);
// Invalid for an unknown list or key.
QColor colorForKeyInColorListNamed(const QString &key, const QString &listName);

} // namespace ColorLists
