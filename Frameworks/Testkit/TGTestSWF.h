#pragma once

// Writes small Flash movies for tests and benchmarks: one frame holding a coloured rectangle over a
// background colour, and an ActionScript 2 script (DoAction) that offers the dynamic-object
// functions through ExternalInterface and reports "flashready" to its host. Only Qt is used, so
// benchmark programs include it too.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <initializer_list>
#include <utility>

namespace TGTestSWF {

// Bits packed from the most significant end, as the file's RECT and shape records are.
class BitWriter
{
public:
    void write(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_current = quint8((m_current << 1) | ((value >> i) & 1));
            if (++m_used == 8)
                flush();
        }
    }
    void writeSigned(qint32 value, int bits)
    {
        write(quint32(value) & ((bits >= 32) ? 0xffffffffu : ((1u << bits) - 1)), bits);
    }
    QByteArray finish()
    {
        if (m_used > 0) {
            m_current = quint8(m_current << (8 - m_used));
            flush();
        }
        return m_bytes;
    }

private:
    void flush()
    {
        m_bytes.append(char(m_current));
        m_current = 0;
        m_used = 0;
    }
    QByteArray m_bytes;
    quint8 m_current = 0;
    int m_used = 0;
};

// Bits a signed value needs.
inline int signedBits(qint32 value)
{
    int bits = 1;
    while (bits < 31 && (value < -(1 << (bits - 1)) || value >= (1 << (bits - 1))))
        ++bits;
    return bits;
}

inline QByteArray rect(qint32 xMin, qint32 xMax, qint32 yMin, qint32 yMax)
{
    int bits = 1;
    for (qint32 v : { xMin, xMax, yMin, yMax })
        bits = qMax(bits, signedBits(v));
    BitWriter writer;
    writer.write(quint32(bits), 5);
    for (qint32 v : { xMin, xMax, yMin, yMax })
        writer.writeSigned(v, bits);
    return writer.finish();
}

inline QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray tag(int code, const QByteArray &body)
{
    if (body.size() < 0x3f)
        return u16(quint16((code << 6) | body.size())) + body;
    return u16(quint16((code << 6) | 0x3f)) + u32(quint32(body.size())) + body;
}

inline QByteArray rgb(const QColor &color)
{
    QByteArray bytes;
    bytes.append(char(color.red())).append(char(color.green())).append(char(color.blue()));
    return bytes;
}

// ActionScript 2 byte code.
namespace Action {

inline QByteArray record(quint8 code, const QByteArray &payload = QByteArray())
{
    QByteArray bytes(1, char(code));
    if (code >= 0x80)
        bytes += u16(quint16(payload.size())) + payload;
    return bytes;
}
inline QByteArray cString(const QString &text)
{
    return text.toUtf8() + QByteArray(1, '\0');
}
inline QByteArray pushString(const QString &text)
{
    return record(0x96, QByteArray(1, '\0') + cString(text));
}
inline QByteArray pushNull()
{
    return record(0x96, QByteArray(1, '\2'));
}
inline QByteArray pushInteger(qint32 value)
{
    return record(0x96, QByteArray(1, '\7') + u32(quint32(value)));
}
inline QByteArray getVariable(const QString &name)
{
    return pushString(name) + record(0x1c);
}
inline QByteArray getMember(const QString &name)
{
    return pushString(name) + record(0x4e);
}
inline const QByteArray setMember = record(0x4f);
inline const QByteArray callMethod = record(0x52);
inline const QByteArray pop = record(0x17);
inline const QByteArray stop = record(0x07);
inline const QByteArray returnValue = record(0x3e);

// An anonymous function left on the stack.
inline QByteArray function(const QStringList &parameters, const QByteArray &body)
{
    QByteArray payload = cString(QString()) + u16(quint16(parameters.size()));
    for (const QString &parameter : parameters)
        payload += cString(parameter);
    payload += u16(quint16(body.size()));
    return record(0x9b, payload) + body;
}
inline QByteArray externalInterface()
{
    return getVariable(QStringLiteral("flash")) + getMember(QStringLiteral("external"))
        + getMember(QStringLiteral("ExternalInterface"));
}
// ExternalInterface.addCallback(name, null, function).
inline QByteArray addCallback(const QString &name, const QByteArray &function)
{
    return function + pushNull() + pushString(name) + pushInteger(3) + externalInterface()
        + pushString(QStringLiteral("addCallback")) + callMethod + pop;
}
// _root.name = the value the code leaves on the stack.
inline QByteArray setRoot(const QString &name, const QByteArray &value)
{
    return getVariable(QStringLiteral("_root")) + pushString(name) + value + setMember;
}
inline QByteArray rootMember(const QString &name)
{
    return getVariable(QStringLiteral("_root")) + getMember(name);
}

} // namespace Action

struct Movie
{
    QSize size { 200, 150 }; // points
    QColor background = Qt::white;
    QColor shape = Qt::blue; // a rectangle over the middle of the stage (half its width and height); invalid: none
    int version = 8;
    // What GetData and GetAnswer answer; GetXML answers what SetData stored last (xml before).
    QString data;
    QString xml = QStringLiteral("<xml/>");
    QString answer;
    bool reportsReady = true; // calls ExternalInterface.call("flashready") in its first frame
    bool offersFunctions = true;
};

inline QByteArray shapeTag(const QSize &size, const QColor &color)
{
    const qint32 w = size.width() * 20, h = size.height() * 20;
    QByteArray body = u16(1) + rect(w / 4, w / 4 + w / 2, h / 4, h / 4 + h / 2);
    body += QByteArray(1, '\1') + QByteArray(1, '\0') + rgb(color); // one solid fill style
    body += QByteArray(1, '\0'); // no line styles
    BitWriter records;
    records.write(1, 4); // fill bits
    records.write(0, 4); // line bits
    // Style change: fill style 1 and move to a quarter of the stage in.
    const qint32 left = w / 4, top = h / 4;
    const int moveBits = qMax(signedBits(left), signedBits(top));
    records.write(0, 1);
    records.write(0b00101, 5);
    records.write(quint32(moveBits), 5);
    records.writeSigned(left, moveBits);
    records.writeSigned(top, moveBits);
    records.write(1, 1);
    // Four straight edges around the middle half.
    const auto edge = [&records](bool vertical, qint32 delta) {
        const int bits = qMax(2, signedBits(delta));
        records.write(1, 1);
        records.write(1, 1);
        records.write(quint32(bits - 2), 4);
        records.write(0, 1); // not a general line
        records.write(vertical ? 1 : 0, 1);
        records.writeSigned(delta, bits);
    };
    edge(false, w / 2);
    edge(true, h / 2);
    edge(false, -(w / 2));
    edge(true, -(h / 2));
    records.write(0, 6); // end of shape
    body += records.finish();
    return tag(2, body);
}

inline QByteArray script(const Movie &movie)
{
    using namespace Action;
    QByteArray code = setRoot(QStringLiteral("stored"), pushString(movie.xml));
    if (movie.offersFunctions) {
        code += addCallback(QStringLiteral("SetData"),
            function({ QStringLiteral("d") }, setRoot(QStringLiteral("stored"), getVariable(QStringLiteral("d")))));
        code += addCallback(QStringLiteral("GetData"), function({}, pushString(movie.data) + returnValue));
        code += addCallback(QStringLiteral("GetXML"), function({}, rootMember(QStringLiteral("stored")) + returnValue));
        code += addCallback(QStringLiteral("GetAnswer"), function({}, pushString(movie.answer) + returnValue));
        code += addCallback(QStringLiteral("startAnimation"),
            function({}, setRoot(QStringLiteral("started"), pushString(QStringLiteral("yes")))));
    }
    if (movie.reportsReady)
        code += pushString(QStringLiteral("flashready")) + pushInteger(1) + externalInterface()
            + pushString(QStringLiteral("call")) + callMethod + pop;
    // The timeline stays on its one frame: the script runs once.
    return tag(12, code + stop + QByteArray(1, '\0'));
}

// The whole file, uncompressed ("FWS").
inline QByteArray movieData(const Movie &movie = Movie())
{
    QByteArray body = rect(0, movie.size.width() * 20, 0, movie.size.height() * 20);
    body += u16(quint16(24 << 8)); // 24 frames a second
    body += u16(1); // one frame
    body += tag(69, u32(0)); // file attributes: ActionScript 2, no network
    body += tag(9, rgb(movie.background));
    if (movie.shape.isValid()) {
        body += shapeTag(movie.size, movie.shape);
        body += tag(26, QByteArray(1, '\2') + u16(1) + u16(1)); // place shape 1 at depth 1
    }
    body += script(movie);
    body += tag(1, QByteArray()); // show frame
    body += tag(0, QByteArray()); // end
    QByteArray file("FWS");
    file.append(char(movie.version));
    file += u32(quint32(8 + body.size()));
    return file + body;
}

} // namespace TGTestSWF
