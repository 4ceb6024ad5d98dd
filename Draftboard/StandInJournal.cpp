/*
 * Keeps one process-wide list of strings: record() logs an entry and appends it, entries() returns
 * a copy, and clear() empties it.
 */
#include "Draftboard/StandInJournal.h"

#include "Draftboard/TGDraftboardLog.h"

namespace {

QStringList &journal()
{
    static QStringList entries;
    return entries;
}

} // namespace

void StandInJournal::record(const QString &entry)
{
    qCDebug(lcDraftboard).noquote() << "not available yet:" << entry;
    journal() << entry;
}

QStringList StandInJournal::entries()
{
    return journal();
}

void StandInJournal::clear()
{
    journal().clear();
}
