// The main of every test executable: a private home folder (support folders, settings and
// caches all live under it), an offscreen QApplication, and the modal layer in scripted mode
// so that an unanswered alert fails the test instead of waiting for a person.
#include "Platform/TGModal.h"
#include "Testkit/TGTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString g_home;

class ModalReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        TGModal::clearQueuedAnswers();
        TGModal::clearPresentedRequests();
    }
};

} // namespace

QString tgTestHomeDirectory() { return g_home; }

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tanager-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    g_home = home.path();
    const QByteArray homePath = QFile::encodeName(g_home);
    qputenv("HOME", homePath);
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CACHE_HOME", homePath + "/.cache");
    qputenv("TANAGER_SUPPORT_DIR", homePath + "/Support");
    QDir().mkpath(g_home + QStringLiteral("/runtime"));
    QFile::setPermissions(g_home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", homePath + "/runtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tanager"));
    QApplication::setApplicationName(QStringLiteral("Tests"));

    TGModal::setScripted(true);
    TGModal::setUnansweredHandler([](const TGModalRequest &request) {
        ADD_FAILURE() << "A modal was presented with no answer queued: \"" << request.title.toStdString()
                      << "\": " << request.message.toStdString();
    });
    testing::UnitTest::GetInstance()->listeners().Append(new ModalReset);

    return RUN_ALL_TESTS();
}
