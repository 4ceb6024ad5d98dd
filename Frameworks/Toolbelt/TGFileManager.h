#pragma once

#include <QString>

// The suite's folders on disk and file operations shared by every application.
class TGFileManager
{
public:
    // $TANAGER_SUPPORT_DIR when set, else a "Tanager" folder under the generic data location.
    // Created on demand.
    static QString localTanagerSupportDirectory();
};
