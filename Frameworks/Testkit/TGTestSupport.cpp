/*
 * Collects the messages of Qt's log while at least one capture object is alive. The first capture
 * empties the shared list and installs the handler, and the last one to go puts the previous
 * handler back. Captures that overlap share one list, so clearing through one empties it for the
 * others.
 */
#include "Testkit/TGTestSupport.h"

#include <QMutex>

namespace {

QMutex g_mutex;
QStringList g_messages;
int g_captures = 0;
QtMessageHandler g_previous = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_mutex);
        g_messages << message;
    }
    // Outside the lock's scope, so g_mutex isn't held while the other handler runs.
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

TGLogCapture::TGLogCapture()
{
    QMutexLocker lock(&g_mutex);
    if (g_captures++ == 0) {
        g_messages.clear();
        g_previous = qInstallMessageHandler(captureHandler);
    }
}

TGLogCapture::~TGLogCapture()
{
    QMutexLocker lock(&g_mutex);
    if (--g_captures == 0)
        qInstallMessageHandler(g_previous);
}

QStringList TGLogCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

bool TGLogCapture::contains(const QString &text) const { return count(text) > 0; }

int TGLogCapture::count(const QString &text) const
{
    QMutexLocker lock(&g_mutex);
    int n = 0;
    for (const QString &message : g_messages)
        if (message.contains(text))
            ++n;
    return n;
}

void TGLogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}
