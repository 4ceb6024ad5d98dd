#pragma once

// The real editor program as Archivist launches it, on a virtual X display of its own: the
// workspace starts it through a small script that points it at the display, gives it a Flash
// engine folder (so that no notice stops its start) and notes its process, which ends with the
// object. It shares the caller's session bus, home and library. Qt only: the launch benchmark
// uses it too.

#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGWorkspace.h"
#include "Testkit/TGVirtualDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

class DraftboardOnDisplay
{
public:
    explicit DraftboardOnDisplay(const QString &program)
    {
        if (m_display.name().isEmpty() || !m_folder.isValid())
            return;
        const QDir folder(m_folder.path());
        folder.mkpath(QStringLiteral("engine/ruffle"));
        for (const char *file : { "engine/host.html", "engine/host.js", "engine/ruffle/ruffle.js" })
            write(folder.filePath(QLatin1String(file)), "// stand-in\n");
        const QString script = folder.filePath(QStringLiteral("Draftboard"));
        write(script,
            QStringLiteral("#!/bin/sh\nexport DISPLAY='%1' QT_QPA_PLATFORM=xcb TANAGER_FLASH_ENGINE_DIR='%2'\n"
                           "echo $$ > '%3'\nexec '%4' \"$@\"\n")
                .arg(m_display.name(), folder.filePath(QStringLiteral("engine")), pidFile(), program)
                .toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TGWorkspace::sharedWorkspace().setExecutablePathForBundleIdentifier(TGDraftboardBundleIdentifier, script);
        m_ready = true;
    }
    ~DraftboardOnDisplay()
    {
        TGWorkspace::sharedWorkspace().setExecutablePathForBundleIdentifier(TGDraftboardBundleIdentifier, QString());
        QFile file(pidFile());
        const pid_t pid = file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toLongLong()) : 0;
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        // Gone once its bus name is free; then the display may go.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()
            && TGWorkspace::sharedWorkspace().isApplicationRunningWithBundleIdentifier(TGDraftboardBundleIdentifier))
            QThread::msleep(20);
        if (::kill(pid, 0) == 0)
            ::kill(pid, SIGKILL);
    }
    DraftboardOnDisplay(const DraftboardOnDisplay &) = delete;
    DraftboardOnDisplay &operator=(const DraftboardOnDisplay &) = delete;

    // The display runs and the workspace starts the editor on it.
    bool isReady() const { return m_ready; }
    const TGVirtualDisplay &display() const { return m_display; }
    // The editor's main window as it shows the activity of that title; empty when it does not
    // within the time.
    QString windowShowingActivity(const QString &title, int timeoutMilliseconds = 30000) const
    {
        return m_display.windowNamed(title + QStringLiteral(" - Draftboard"), timeoutMilliseconds);
    }

private:
    QString pidFile() const { return QDir(m_folder.path()).filePath(QStringLiteral("draftboard.pid")); }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    TGVirtualDisplay m_display;
    QTemporaryDir m_folder;
    bool m_ready = false;
};
