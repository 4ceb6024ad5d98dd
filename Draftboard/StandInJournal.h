#pragma once

#include <QString>
#include <QStringList>

// The classes that stand in for the editor's presentation, library and media services until
// those are built do nothing visible; each writes what it was asked into this journal instead
// ("RemoteSessionController::beginPresentation 3"), so that the order of calls can be checked.
class StandInJournal
{
public:
    static void record(const QString &entry);
    static QStringList entries();
    static void clear();
};
