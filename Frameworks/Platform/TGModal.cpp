/*
 * Shows alerts, prompts and file dialogs, or in scripted mode answers them from a queue without
 * opening a window. The functions for each kind of dialog fill in a request, pass it to present
 * and turn the answer into a plain result, with -1, nullopt, a null string or an empty list for a
 * cancelled one. One state object shared by the process holds the mode, the queued answers, the
 * record of requests and the handler for unanswered ones; it has no lock.
 */
#include "Platform/TGModal.h"

#include "Platform/TGPlatformLog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <deque>

namespace {

// Apart from the flag, all of this serves scripted mode; real dialogs neither use up answers nor
// get recorded.
struct ModalState
{
    bool scripted = false;
    std::deque<TGModalAnswer> answers;
    QList<TGModalRequest> presented;
    std::function<void(const TGModalRequest &)> unansweredHandler;
};

ModalState &state()
{
    // Created on first use, so the state is ready even for a call made while other statics are
    // being set up.
    static ModalState s;
    return s;
}

// The types "pdf" and "txt" give "(*.pdf *.txt)". They must come without a dot, since ".pdf" would
// give "*..pdf". No types means no filter.
QString nameFilter(const QStringList &fileTypes)
{
    if (fileTypes.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &type : fileTypes)
        patterns << QStringLiteral("*.") + type;
    return QStringLiteral("(") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

QMessageBox::Icon iconForStyle(TGModalAlertStyle style)
{
    switch (style) {
    case TGModalAlertStyle::Informational:
        return QMessageBox::Information;
    case TGModalAlertStyle::Warning:
        return QMessageBox::Warning;
    case TGModalAlertStyle::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Dialogs need a widget application and its thread; anything else would crash, so the request is
// refused and counts as cancelled.
bool canPresentInteractively()
{
    const auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // The cast gives null both when there is no application object and when there is one without
    // widget support.
    if (!app) {
        qCWarning(lcPlatform) << "TGModal: no widget application; a modal was cancelled";
        return false;
    }
    if (QThread::currentThread() != app->thread()) {
        qCWarning(lcPlatform) << "TGModal: modal requested off the main thread; cancelled";
        return false;
    }
    return true;
}

TGModalAnswer presentInteractively(const TGModalRequest &request)
{
    if (!canPresentInteractively())
        return TGModalAnswer::cancel();
    switch (request.kind) {
    case TGModalKind::Alert: {
        QMessageBox box;
        box.setIcon(iconForStyle(request.alertStyle));
        box.setWindowTitle(request.title);
        box.setText(request.message);
        QList<QAbstractButton *> buttons;
        // Falling back to "OK" also keeps the list non-empty for buttons.first() below.
        const QStringList titles = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
        for (const QString &title : titles) {
            // Return presses the first button and Escape one titled "Cancel", as users expect.
            const bool isCancel = title == QLatin1String("Cancel");
            QMessageBox::ButtonRole role = QMessageBox::ActionRole;
            // The first button gets the accept role even when titled "Cancel"; it still becomes
            // the Escape button.
            if (buttons.isEmpty())
                role = QMessageBox::AcceptRole;
            else if (isCancel)
                role = QMessageBox::RejectRole;
            QPushButton *button = box.addButton(title, role);
            if (isCancel)
                box.setEscapeButton(button);
            buttons << button;
        }
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
        box.exec();
        // Buttons were collected in the order of the titles, so the index fits the request
        // whatever order the platform shows them in. If none matches, indexOf gives -1, which
        // runAlert reports as cancelled.
        return TGModalAnswer::buttonAt(static_cast<int>(buttons.indexOf(box.clickedButton())));
    }
    case TGModalKind::Prompt: {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, request.title, request.message, QLineEdit::Normal,
                                                   request.defaultText, &ok);
        // The flag tells an accepted empty text from a cancelled prompt; the text alone could not.
        return ok ? TGModalAnswer::typed(text) : TGModalAnswer::cancel();
    }
    case TGModalKind::OpenFile: {
        QFileDialog dialog(nullptr, request.title, request.directory, nameFilter(request.fileTypes));
        // Choosing folders takes priority: allowsMultipleSelection is not looked at in that case.
        if (request.canChooseDirectories)
            dialog.setFileMode(QFileDialog::Directory);
        else
            dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted)
            return TGModalAnswer::cancel();
        return TGModalAnswer::chosenPaths(dialog.selectedFiles());
    }
    case TGModalKind::SaveFile: {
        QFileDialog dialog(nullptr, request.title, request.directory, nameFilter(request.fileTypes));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the user types a name without an extension: with "pdf" first in the list,
        // "plan" becomes "plan.pdf".
        if (!request.fileTypes.isEmpty())
            dialog.setDefaultSuffix(request.fileTypes.first());
        dialog.selectFile(request.defaultText);
        if (dialog.exec() != QDialog::Accepted)
            return TGModalAnswer::cancel();
        return TGModalAnswer::chosenPaths(dialog.selectedFiles());
    }
    }
    return TGModalAnswer::cancel();
}

TGModalRequest fileRequest(TGModalKind kind, const QString &title, const QStringList &fileTypes,
                           const QString &directory)
{
    TGModalRequest request;
    request.kind = kind;
    request.title = title;
    request.fileTypes = fileTypes;
    request.directory = directory;
    return request;
}

// The one chosen path, or a null string when the dialog was cancelled.
QString firstPath(const TGModalAnswer &answer)
{
    // A scripted answer may be neither cancelled nor hold a path, for example one meant for an
    // alert, so the list is tested before first().
    if (answer.cancelled || answer.paths.isEmpty())
        return {};
    return answer.paths.first();
}

} // namespace

TGModalAnswer TGModal::present(const TGModalRequest &request)
{
    ModalState &s = state();
    if (!s.scripted)
        return presentInteractively(request);
    // Recorded before an answer is sought, so requests that find the queue empty are listed too.
    s.presented << request;
    if (s.answers.empty()) {
        // The handler is only told of the request. An answer it queues goes to the next request,
        // because this one is cancelled either way.
        if (s.unansweredHandler)
            s.unansweredHandler(request);
        return TGModalAnswer::cancel();
    }
    // Copied out first, because pop_front destroys the element.
    TGModalAnswer answer = s.answers.front();
    s.answers.pop_front();
    return answer;
}

int TGModal::runAlert(const QString &title, const QString &message, const QStringList &buttons,
                      TGModalAlertStyle style)
{
    TGModalRequest request;
    request.kind = TGModalKind::Alert;
    request.alertStyle = style;
    request.title = title;
    request.message = message;
    // Filled in before presenting so that the range check below sees the same list as the dialog.
    // With an empty list, a press on the default button, index 0, would be taken as out of range
    // and return -1.
    request.buttons = buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons;
    const TGModalAnswer answer = present(request);
    // Queued answers can hold any index: with two buttons, 0 and 1 are returned and 2 gives -1.
    if (answer.cancelled || answer.button < 0 || answer.button >= request.buttons.size())
        return -1;
    return answer.button;
}

std::optional<QString> TGModal::runPrompt(const QString &title, const QString &message, const QString &defaultText)
{
    TGModalRequest request;
    request.kind = TGModalKind::Prompt;
    request.title = title;
    request.message = message;
    request.defaultText = defaultText;
    const TGModalAnswer answer = present(request);
    if (answer.cancelled)
        return std::nullopt;
    // Accepting an empty field returns an empty string, which callers must tell apart from
    // nullopt.
    return answer.text;
}

QString TGModal::openFilePath(const QString &title, const QStringList &fileTypes, bool canChooseDirectories,
                              const QString &directory)
{
    TGModalRequest request = fileRequest(TGModalKind::OpenFile, title, fileTypes, directory);
    request.canChooseDirectories = canChooseDirectories;
    return firstPath(present(request));
}

QStringList TGModal::openFilePaths(const QString &title, const QStringList &fileTypes, const QString &directory)
{
    TGModalRequest request = fileRequest(TGModalKind::OpenFile, title, fileTypes, directory);
    request.allowsMultipleSelection = true;
    const TGModalAnswer answer = present(request);
    // Paths in a cancelled answer are dropped, as firstPath does for the single-file functions.
    return answer.cancelled ? QStringList{} : answer.paths;
}

QString TGModal::saveFilePath(const QString &title, const QString &suggestedName, const QStringList &fileTypes,
                              const QString &directory)
{
    TGModalRequest request = fileRequest(TGModalKind::SaveFile, title, fileTypes, directory);
    request.defaultText = suggestedName;
    return firstPath(present(request));
}

// Changes the flag alone. Queued answers, recorded requests and the handler stay as they were, so
// one test's leftovers reach the next unless they are cleared.
void TGModal::setScripted(bool scripted) { state().scripted = scripted; }
bool TGModal::isScripted() { return state().scripted; }
// Answers are used in the order queued, whatever the kind of request, so a dialog that appears
// unexpectedly takes the answer meant for the one after it.
void TGModal::queueAnswer(const TGModalAnswer &answer) { state().answers.push_back(answer); }
int TGModal::queuedAnswerCount() { return static_cast<int>(state().answers.size()); }
void TGModal::clearQueuedAnswers() { state().answers.clear(); }
QList<TGModalRequest> TGModal::presentedRequests() { return state().presented; }
void TGModal::clearPresentedRequests() { state().presented.clear(); }
void TGModal::setUnansweredHandler(std::function<void(const TGModalRequest &)> handler)
{
    // An empty function removes the handler, since present tests it before calling.
    state().unansweredHandler = std::move(handler);
}
