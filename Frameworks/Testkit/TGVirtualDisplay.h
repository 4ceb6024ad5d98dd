#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A virtual X server for the windows of a program a test or benchmark starts; it ends with the
// object. Qt only, so that benchmarks can use it too.
class TGVirtualDisplay
{
public:
    TGVirtualDisplay()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        // The server picks a free display and names it on standard output once it takes clients.
        m_server.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start();
        if (m_server.waitForStarted(5000) && m_server.waitForReadyRead(10000))
            m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~TGVirtualDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
    }
    TGVirtualDisplay(const TGVirtualDisplay &) = delete;
    TGVirtualDisplay &operator=(const TGVirtualDisplay &) = delete;

    // ":N"; empty when the server did not start.
    QString name() const { return m_display; }

    // The first window whose name is exactly the name, as xdotool finds it; empty when none shows
    // within the time.
    QString windowNamed(const QString &name, int timeoutMilliseconds = 30000) const
    {
        return searchWindow(name, { QStringLiteral("--sync") }, timeoutMilliseconds);
    }
    // The same, looked for once (xdotool's own waiting checks only twice a second).
    QString windowNamedNow(const QString &name) const { return searchWindow(name, {}, 5000); }

private:
    QString searchWindow(const QString &name, const QStringList &options, int timeoutMilliseconds) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"),
            QStringList { QStringLiteral("search") } + options
                + QStringList { QStringLiteral("--name"),
                    QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral("$") });
        if (!tool.waitForFinished(timeoutMilliseconds)) {
            tool.kill();
            tool.waitForFinished(1000);
            return {};
        }
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), 0, 0);
    }

    QProcess m_server;
    QString m_display;
};
