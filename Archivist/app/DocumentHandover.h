#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// Documents handed to a second start of Archivist go to the running one over the session bus
// (its bundle identifier's bus name, object /com/Tanager/Archivist/Documents, method OpenFiles),
// which treats them as the desktop's hand-over.
class DocumentHandover : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.Tanager.Archivist.Documents")

public:
    // Listens in the running application; opener handles what arrives.
    explicit DocumentHandover(std::function<void(const QStringList &)> opener, QObject *parent = nullptr);
    bool isListening() const { return m_listening; }

    // From a second start: true when the running application took the paths.
    static bool handOverToRunningApplication(const QStringList &paths);

public Q_SLOTS:
    Q_SCRIPTABLE void OpenFiles(const QStringList &paths);

private:
    std::function<void(const QStringList &)> m_opener;
    bool m_listening = false;
};
