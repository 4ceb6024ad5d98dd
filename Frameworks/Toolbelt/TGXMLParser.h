#pragma once

#include "Toolbelt/TGXMLElement.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

class QIODevice;

// Reads XML text into an element tree for TGXMLElement and TGXMLDocument, through libxml2's SAX
// interface. Only elements, attributes and text (CDATA included) are kept; comments and processing
// instructions are skipped. A document type declaration is refused where it starts, so no entity
// other than the predefined ones and character references is ever declared, expanded or loaded,
// and nothing is fetched. Only XML 1.0 is read; deeper nesting than 1024 levels is refused.
class TGXMLParser
{
public:
    enum class Encoding {
        Declared, // as the document declares or its first bytes show
        UTF8, // text that came from a QString: always UTF-8, whatever a declaration says
    };

    // The single root element, or nullptr with a message naming line and column. Columns on the
    // first line count from firstLineColumnShift characters in (text wrapped before parsing).
    static std::unique_ptr<TGXMLElement> parseData(
        QByteArrayView data, Encoding encoding, qint64 firstLineColumnShift, QString *error);
    // Reads the device piece by piece as the parse goes. *readFailed tells a device that could
    // not be read from a malformed document.
    static std::unique_ptr<TGXMLElement> parseDevice(QIODevice &device, bool *readFailed, QString *error);

private:
    class Builder;
};
