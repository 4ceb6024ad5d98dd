#pragma once

#include <QIcon>
#include <QString>

// The integrated toolbar's pictures, drawn in code under the names the toolbar items use
// ("new slide", "copy slide", ...). An unknown name gives a null icon.
class ToolbarIcons
{
public:
    static QIcon iconNamed(const QString &name);
};
