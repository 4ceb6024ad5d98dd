#pragma once

#include "soapH.h"

#include <QByteArray>

#include <sstream>

// A bare gSOAP context for reading and writing single messages in memory.
class AcuitySoapContext
{
public:
    explicit AcuitySoapContext(soap_mode mode = SOAP_C_UTFSTRING)
    {
        soap_init2(&m_soap, mode, mode);
        soap_set_namespaces(&m_soap, namespaces);
    }
    ~AcuitySoapContext()
    {
        soap_destroy(&m_soap);
        soap_end(&m_soap);
        soap_done(&m_soap);
    }
    AcuitySoapContext(const AcuitySoapContext &) = delete;
    AcuitySoapContext &operator=(const AcuitySoapContext &) = delete;

    struct soap *get() { return &m_soap; }
    struct soap *operator->() { return &m_soap; }

    // Reads xml into object as its reader would meet it; answers the error code.
    template <typename T> int read(const QByteArray &xml, T &object)
    {
        std::istringstream in(xml.toStdString());
        m_soap.is = &in;
        object.soap_default(&m_soap);
        int code = SOAP_OK;
        if (soap_begin_recv(&m_soap) || !object.soap_get(&m_soap, nullptr, nullptr) || soap_end_recv(&m_soap))
            code = m_soap.error;
        m_soap.is = nullptr;
        return code;
    }

    // Writes object as the element tag.
    template <typename T> QByteArray write(const T &object, const char *tag)
    {
        std::ostringstream out;
        m_soap.os = &out;
        soap_begin(&m_soap);
        object.soap_serialize(&m_soap);
        if (soap_begin_send(&m_soap) || object.soap_put(&m_soap, tag, nullptr) || soap_end_send(&m_soap))
            out << "\nwrite failed " << m_soap.error;
        m_soap.os = nullptr;
        return QByteArray::fromStdString(out.str());
    }

private:
    struct soap m_soap;
};

// An element of the service namespace with the namespaces it needs declared.
inline QByteArray acuityElement(const QByteArray &name, const QByteArray &content, const QByteArray &attributes = {})
{
    return "<ns1:" + name
        + " xmlns:ns1=\"" ACUITY_SERVICE_NAMESPACE "\""
          " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
          " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
        + (attributes.isEmpty() ? QByteArray() : " " + attributes) + ">" + content + "</ns1:" + name + ">";
}
