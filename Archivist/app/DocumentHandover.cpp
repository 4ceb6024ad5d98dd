/*
 * Passes document paths between two processes over the session bus. The receiving side registers
 * an object whose slot queues the paths for the opener, and the sending side makes one blocking
 * call to that slot. The object path and interface name below serve both sides, and the name must
 * equal the class's D-Bus Interface entry.
 */
#include "Archivist/app/DocumentHandover.h"

#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGDistributedNotificationNames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

namespace {

const QString kPath = QStringLiteral("/com/Tanager/Archivist/Documents");
const QString kInterface = QStringLiteral("com.Tanager.Archivist.Documents");

} // namespace

DocumentHandover::DocumentHandover(std::function<void(const QStringList &)> opener, QObject *parent)
    : QObject(parent)
    , m_opener(std::move(opener))
{
    m_listening = QDBusConnection::sessionBus().registerObject(kPath, this, QDBusConnection::ExportScriptableSlots);
}

void DocumentHandover::OpenFiles(const QStringList &paths)
{
    // Answered first: the prompt that may follow must not keep the caller waiting.
    QTimer::singleShot(0, this, [this, paths] {
        if (m_opener)
            m_opener(paths);
    });
}

bool DocumentHandover::handOverToRunningApplication(const QStringList &paths)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        TGDistributedNotificationCenter::busNameForBundleIdentifier(TGArchivistBundleIdentifier), kPath, kInterface,
        QStringLiteral("OpenFiles"));
    call << paths;
    // Waits at most 5000 ms. An error or a timeout gives false; true means received, not yet
    // opened.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}
