#pragma once

// Sets an environment variable for as long as the object lives, then puts the old value back
// (or unsets it again). A null value unsets the variable meanwhile.

#include <QByteArray>
#include <QtGlobal>

class TGScopedEnvironment
{
public:
    TGScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_hadValue(qEnvironmentVariableIsSet(name))
        , m_oldValue(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~TGScopedEnvironment()
    {
        if (m_hadValue)
            qputenv(m_name, m_oldValue);
        else
            qunsetenv(m_name);
    }
    TGScopedEnvironment(const TGScopedEnvironment &) = delete;
    TGScopedEnvironment &operator=(const TGScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_hadValue;
    QByteArray m_oldValue;
};
