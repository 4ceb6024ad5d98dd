#pragma once

#include <QString>

#include <memory>

class ns1__nameIdVO;

// A district, school, class or subject of the Acuity service: its 64-bit ID and its name.
class TGIDObject
{
public:
    TGIDObject() = default;
    // Takes the ID and name of vo; none gives ID 0 and an empty name.
    explicit TGIDObject(const ns1__nameIdVO *vo);
    virtual ~TGIDObject() = default;

    qint64 ID() const { return m_ID; }
    void setID(qint64 ID) { m_ID = ID; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // A plain TGIDObject with the same ID and name, also for a subclass: children are not copied.
    std::unique_ptr<TGIDObject> copy() const;
    QString description() const { return m_name; }

protected:
    TGIDObject(const TGIDObject &) = default;
    TGIDObject &operator=(const TGIDObject &) = default;

private:
    qint64 m_ID = 0;
    QString m_name;
};
