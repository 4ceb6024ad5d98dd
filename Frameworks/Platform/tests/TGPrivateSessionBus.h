#pragma once

// A session bus of the test process's own. ctest runs test cases of every executable side by
// side, and the suite's notifications are broadcasts to well-known names: on one shared bus a test
// in one process would hear (and own the names of) a test in another. So before the first test
// each test process starts its own dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it; the
// daemon ends with the process. Without a dbus-daemon program the tests use whatever session bus
// they were given.
//
// Use: one .cpp in the test folder holds TG_USE_PRIVATE_SESSION_BUS().

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

class TGPrivateSessionBus : public testing::Environment
{
public:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_daemon = new QProcess;
        m_daemon->setProgram(daemon);
        m_daemon->setArguments(
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon->setStandardErrorFile(QProcess::nullDevice());
        // The daemon goes when the test process goes, even when it crashes.
        m_daemon->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_daemon->start();
        if (!m_daemon->waitForStarted(5000) || !m_daemon->waitForReadyRead(5000)) {
            stop();
            return;
        }
        const QByteArray address = m_daemon->readLine().trimmed();
        if (address.isEmpty()) {
            stop();
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void TearDown() override { stop(); }

private:
    void stop()
    {
        if (!m_daemon)
            return;
        m_daemon->terminate();
        m_daemon->waitForFinished(2000);
        delete m_daemon;
        m_daemon = nullptr;
    }

    QProcess *m_daemon = nullptr;
};

#define TG_USE_PRIVATE_SESSION_BUS()                                                                                   \
    namespace {                                                                                                        \
    [[maybe_unused]] testing::Environment *const g_privateSessionBus                                                   \
        = testing::AddGlobalTestEnvironment(new TGPrivateSessionBus);                                                  \
    }
