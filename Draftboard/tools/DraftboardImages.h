#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

// The editor's own images, looked up by name ("pen24", "copy slide"). They are drawn in code at
// whatever size they are shown, so they stay sharp on any screen; a trailing number in a name
// is the size the image is meant for (24 when there is none).
class DraftboardImages
{
public:
    // A null icon for a name the editor has no image for.
    static QIcon imageNamed(const QString &name);
    static bool hasImageNamed(const QString &name);
    static QStringList imageNames();
    static QSize nominalSizeForImageNamed(const QString &name);
};
