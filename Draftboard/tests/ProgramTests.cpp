// The editor program itself, as a user meets it: started on an X display of its own, answered with
// the keyboard, handed a document by a second start, and quit.
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGVirtualDisplay.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the real program in a process of its own and steers it from outside with xdotool, so the
// tests see just its windows, its error output and how it ends.
class DraftboardProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A missing tool fails the test instead of skipping it. The failure is fatal in SetUp, so
        // the test body does not run.
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_FAIL() << "Xvfb and xdotool are needed: run scripts/setup";
        m_display = std::make_unique<TGVirtualDisplay>();
        ASSERT_FALSE(m_display->name().isEmpty()) << "Xvfb did not start";
        // A home of the program's own, on this test process's session bus.
        m_environment = QProcessEnvironment::systemEnvironment();
        // Setting HOME alone would not do, because XDG variables inherited from the user's session
        // take precedence over it.
        for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            m_environment.insert(QString::fromLatin1(name), m_home.path());
        m_environment.insert(QStringLiteral("TANAGER_SUPPORT_DIR"), m_home.filePath(QStringLiteral("Support")));
        m_environment.insert(QStringLiteral("DISPLAY"), m_display->name());
        // xdotool finds only windows on an X server, so a platform inherited from the test run
        // must not remain in force.
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // A Flash engine folder with nothing in it: the start meets the Flash notice.
        m_environment.insert(QStringLiteral("TANAGER_FLASH_ENGINE_DIR"), m_home.filePath(QStringLiteral("no-engine")));
    }

    // The title becomes the file name and the activity's name, by which its window is found later.
    // Both values enter the XML unescaped, so they must hold no markup characters. The path is
    // empty if the file cannot be opened.
    QString writeActivity(const QString &title, const QString &activityID)
    {
        const QString path = m_documents.filePath(title + QStringLiteral(".axl"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QStringLiteral("<Activity ID=\"%1\" Name=\"%2\" TestNumber=\"7\"><Questions>"
                                  "<Question ID=\"1\" Type=\"YesNo\"><Slides><Slide Type=\"Question\"/></Slides>"
                                  "</Question></Questions></Activity>")
                       .arg(activityID, title)
                       .toUtf8());
        return path;
    }

    // xdotool's answer; empty when it failed or took longer than the time given.
    QString xdotool(const QStringList &arguments, int timeout = 30000)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        // A search with --sync waits until a window appears, so without this limit a missing
        // window would hang the test. The second wait lets the killed process end before its
        // QProcess is destroyed.
        if (!tool.waitForFinished(timeout)) {
            tool.kill();
            tool.waitForFinished(1000);
            return {};
        }
        // A search prints one window number per line; the first match is enough.
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), 0, 0);
    }
    QString windowNamed(const QString &name)
    {
        // The name is taken as a regular expression, and the anchors make it match the whole title
        // only.
        return xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
            QStringLiteral("^") + name + QStringLiteral("$") });
    }
    void pressKey(const QString &window, const QString &key)
    {
        // Both steps go into one command: the key is sent to the window that has the focus, so the
        // change of focus must be complete first.
        xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"), key });
    }

    QTemporaryDir m_home;
    QTemporaryDir m_documents;
    std::unique_ptr<TGVirtualDisplay> m_display;
    QProcessEnvironment m_environment;
};

} // namespace

TEST_F(DraftboardProgramTest, ReturnGoesOnASecondStartHandsItsDocumentOverAndQuittingEndsCleanly)
{
    const QString first
        = writeActivity(QStringLiteral("First"), QStringLiteral("0F1A2B3C-0000-4000-8000-000000000001"));
    const QString second
        = writeActivity(QStringLiteral("Second"), QStringLiteral("0F1A2B3C-0000-4000-8000-000000000002"));
    const struct
    {
        const char *name;
        bool bySignal;
    } quits[] = { { "Quit from the keyboard", false }, { "SIGTERM", true } };
    // Both rounds share the display and the home folder, so the second also starts from what the
    // first left behind, and the notice has to appear again.
    for (const auto &quit : quits) {
        SCOPED_TRACE(quit.name);
        QProcess editor;
        editor.setProcessEnvironment(m_environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(TG_DRAFTBOARD_PROGRAM), { first });
        ASSERT_TRUE(editor.waitForStarted(5000));

        // Without the Flash engine the notice comes first, and Return must go on.
        const QString notice = windowNamed(QStringLiteral("Required Flash Player Not Found"));
        ASSERT_FALSE(notice.isEmpty()) << "no Flash notice";
        pressKey(notice, QStringLiteral("Return"));
        const QString window = windowNamed(QStringLiteral("First - Draftboard"));
        ASSERT_FALSE(window.isEmpty()) << "the launch did not go on to the activity";

        // A second start gives its document to the running editor and ends.
        QProcess secondStart;
        // The second start runs without the X display, so a window found there for the second
        // document can only belong to the running editor.
        QProcessEnvironment offscreen = m_environment;
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        secondStart.setProcessEnvironment(offscreen);
        secondStart.start(QStringLiteral(TG_DRAFTBOARD_PROGRAM), { second });
        // A second start that became an editor of its own would keep running and fail here after
        // 20 seconds.
        ASSERT_TRUE(secondStart.waitForFinished(20000));
        EXPECT_EQ(secondStart.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(secondStart.exitCode(), 0);
        EXPECT_TRUE(secondStart.readAllStandardError().contains("the documents were handed to it"));
        EXPECT_FALSE(windowNamed(QStringLiteral("Second - Draftboard")).isEmpty())
            << "the running editor did not open the document";

        // terminate() sends SIGTERM on Unix, while Ctrl+Q takes the path of a user who quits from
        // the keyboard.
        if (quit.bySignal)
            editor.terminate();
        else
            pressKey(window, QStringLiteral("ctrl+q"));
        ASSERT_TRUE(editor.waitForFinished(15000));
        // A process ended by an unhandled signal counts as crashed, so a normal exit shows that
        // the editor caught SIGTERM and finished by itself.
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << "the editor crashed on the way out";
        EXPECT_EQ(editor.exitCode(), 0);
    }
}
