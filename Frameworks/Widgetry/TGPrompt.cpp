/*
 * Asks a modal text question, keeps the outcome in the shared prompt and then announces it, so
 * observers read the answer from the prompt itself.
 */
#include "Widgetry/TGPrompt.h"

#include "Platform/TGModal.h"
#include "Platform/TGNotificationCenter.h"

#include <QCoreApplication>
#include <QWidget>

TGPrompt &TGPrompt::sharedInstance()
{
    static TGPrompt prompt;
    return prompt;
}

void TGPrompt::promptWithMessage(
    const QString &message, EmptyResponse emptyResponse, const QVariantMap &userInfo, QWidget *parentWindow)
{
    m_userInfo = userInfo;
    m_userInput = QString();
    if (parentWindow)
        parentWindow->activateWindow();
    const std::optional<QString> answer = TGModal::runPrompt(QCoreApplication::applicationName(), message);
    // Text of spaces alone counts as empty, yet accepted text keeps its spaces. An allowed empty
    // answer is stored as non-null, to differ from a cancelled one.
    if (answer && (emptyResponse == EmptyResponse::Allowed || !answer->trimmed().isEmpty()))
        m_userInput = answer->isNull() ? QString(QLatin1String("")) : *answer;
    TGNotificationCenter::defaultCenter().postNotificationName(TGPromptWasDismissedNotification, this, m_userInfo);
}
