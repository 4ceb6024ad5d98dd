#pragma once

// XML helpers shared by the tests of every folder that reads or writes elements.

#include "Toolbelt/TGXMLElement.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace TGTestXML {

// The element of an XML text; a test that hands in text that is not XML fails with the parser's
// message (and gets nullptr).
inline std::unique_ptr<TGXMLElement> parsed(const QString &xml)
{
    QString error;
    auto element = TGXMLElement::elementWithXMLString(xml, &error);
    EXPECT_TRUE(element) << error.toStdString();
    return element;
}

// The names of the element's children, in order.
inline QStringList childNames(const TGXMLElement &element)
{
    QStringList names;
    for (const TGXMLElement *child : element.childElements())
        names.append(child->name());
    return names;
}

} // namespace TGTestXML
