#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Every alert, prompt and open/save dialog of the suite goes through here, so that model code
// never opens a window itself and tests can answer in advance. In scripted mode (tests) each
// request takes the next queued answer; a request with no answer queued is reported to the
// unanswered handler and treated as cancelled, so a test never waits for a person.
enum class TGModalKind { Alert, Prompt, OpenFile, SaveFile };
// Decides the alert's icon; warning is the ordinary alert.
enum class TGModalAlertStyle { Informational, Warning, Critical };

struct TGModalRequest
{
    TGModalKind kind = TGModalKind::Alert;
    QString title;
    QString message;
    QStringList buttons;     // alerts: button titles, the first is the default
    TGModalAlertStyle alertStyle = TGModalAlertStyle::Warning; // alerts
    QString defaultText;     // prompts: initial text; save dialogs: suggested name
    QStringList fileTypes;   // open/save: extensions without dot; empty: any
    QString directory;       // open/save: starting folder
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false; // open: several paths may be chosen
};

struct TGModalAnswer
{
    int button = 0;          // alerts: index into the request's buttons
    QString text;            // prompts: the typed text
    QStringList paths;       // open/save: the chosen paths
    bool cancelled = false;

    static TGModalAnswer buttonAt(int index) { TGModalAnswer a; a.button = index; return a; }
    static TGModalAnswer typed(const QString &text) { TGModalAnswer a; a.text = text; return a; }
    static TGModalAnswer chosenPaths(const QStringList &paths) { TGModalAnswer a; a.paths = paths; return a; }
    static TGModalAnswer cancel() { TGModalAnswer a; a.cancelled = true; a.button = -1; return a; }
};

class TGModal
{
public:
    // Alerts return the index of the pressed button (-1 when dismissed). With no buttons given
    // the alert has one "OK" button. Return presses the first button, Escape one titled "Cancel".
    static int runAlert(const QString &title, const QString &message, const QStringList &buttons = {},
                        TGModalAlertStyle style = TGModalAlertStyle::Warning);
    // The typed text, or nullopt when cancelled.
    static std::optional<QString> runPrompt(const QString &title, const QString &message,
                                            const QString &defaultText = {});
    // The chosen path, or a null string when cancelled.
    static QString openFilePath(const QString &title, const QStringList &fileTypes,
                                bool canChooseDirectories = false, const QString &directory = {});
    static QStringList openFilePaths(const QString &title, const QStringList &fileTypes,
                                     const QString &directory = {});
    // With file types given, a name typed without an extension gets the first type.
    static QString saveFilePath(const QString &title, const QString &suggestedName,
                                const QStringList &fileTypes = {}, const QString &directory = {});

    // Scripted mode for tests.
    static void setScripted(bool scripted);
    static bool isScripted();
    static void queueAnswer(const TGModalAnswer &answer);
    static int queuedAnswerCount();
    static void clearQueuedAnswers();
    static QList<TGModalRequest> presentedRequests(); // every request seen in scripted mode
    static void clearPresentedRequests();
    static void setUnansweredHandler(std::function<void(const TGModalRequest &)> handler);

private:
    static TGModalAnswer present(const TGModalRequest &request);
};
