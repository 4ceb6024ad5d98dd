#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;

// Posted on the default local centre when the shared prompt has been answered or cancelled;
// object: the prompt. Its userInput() and userInfo() tell what was asked and answered.
inline const QString TGPromptWasDismissedNotification = QStringLiteral("TGPromptWasDismissedNotification");

// The shared text prompt: one line of text asked for with a message, through the modal layer.
// Whoever asks sets a user info that tells the dismissal notice apart from other users'.
class TGPrompt
{
public:
    enum class EmptyResponse { Refused, Allowed };

    static TGPrompt &sharedInstance();

    // Asks, waits for the answer and posts TGPromptWasDismissedNotification before returning.
    // The parent window, when given, is where the prompt appears. An empty answer where empty
    // responses are refused counts as cancelled.
    void promptWithMessage(const QString &message, EmptyResponse emptyResponse, const QVariantMap &userInfo,
        QWidget *parentWindow = nullptr);

    // The typed text of the last prompt; null when it was cancelled.
    QString userInput() const { return m_userInput; }
    QVariantMap userInfo() const { return m_userInfo; }

private:
    TGPrompt() = default;

    QString m_userInput;
    QVariantMap m_userInfo;
};
