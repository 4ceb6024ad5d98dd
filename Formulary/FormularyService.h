#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

// Answers the editor's equation requests: shows the equation (a new one, or the one whose data
// the request carries), and on OK sends the reply with the rendered picture and the equation's
// data to the editor that asked. With a scripted answer (tests) no window is shown: the answer's
// text is appended to the equation's and the reply goes at once.
class FormularyService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.Tanager.Formulary.Equations")

public:
    FormularyService(const QDBusConnection &connection, const QString &scriptedAnswer);

public Q_SLOTS:
    Q_SCRIPTABLE Q_NOREPLY void Edit(const QVariantMap &request);

private:
    void sendReply(const QString &peer, qint32 token, qint32 uniq, const QString &equationText);

    QDBusConnection m_connection;
    QString m_scriptedAnswer;
    bool m_scripted = false;
};
