// Formulary: the suite's equation application, answering the editor over the session bus.

#include "Draftboard/equations/TGEquationProtocol.h"
#include "FormularyService.h"
#include "Platform/TGWorkspace.h"

#include <QApplication>
#include <QDBusConnection>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Formulary"));
    QApplication::setQuitOnLastWindowClosed(false);
    // A second start leaves the running one alone.
    if (!TGWorkspace::sharedWorkspace().registerApplication(TGEquationProtocol::FormularyBundleIdentifier)) {
        std::fprintf(stderr, "Formulary: already running, or no session bus\n");
        return 1;
    }
    // Tests answer every request with this text instead of showing the window.
    const QString scriptedAnswer = qEnvironmentVariableIsSet("FORMULARY_SCRIPTED_ANSWER")
        ? qEnvironmentVariable("FORMULARY_SCRIPTED_ANSWER")
        : QString();
    FormularyService service(QDBusConnection::sessionBus(), scriptedAnswer);
    QDBusConnection::sessionBus().registerObject(
        TGEquationProtocol::FormularyObjectPath, &service, QDBusConnection::ExportScriptableSlots);
    return application.exec();
}
