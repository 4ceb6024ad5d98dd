#pragma once

#include "Slidework/text/TGDynamicTextObjectProtocol.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// Helpers of the text tests.
namespace TGTextTest {

// Texts in a pinned font, so that layouts measure the same on every machine.
inline QTextCharFormat pinnedFormat(qreal size)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(size);
    return format;
}

inline std::unique_ptr<QTextDocument> pinnedText(const QString &string, qreal size, const QColor &color = QColor())
{
    QTextCharFormat format = pinnedFormat(size);
    if (color.isValid())
        format.setForeground(color);
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.setBlockCharFormat(format);
    cursor.insertText(string, format);
    return document;
}

// The format of the character at the index.
inline QTextCharFormat formatAt(const QTextDocument &document, int index)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(index + 1);
    return cursor.charFormat();
}

// Answers dynamic texts from fixed strings and records what it is asked.
class DynamicTextSource : public TGDynamicTextObjectProtocol
{
public:
    QString categoryTextForCurrentSlideSetOrActivity() override
    {
        ++categoryQuestions;
        return categoryText;
    }
    QString standardsTextForLocation(const QString &location) override
    {
        standardsLocations.append(location);
        return standardsText;
    }

    QString categoryText;
    QString standardsText;
    int categoryQuestions = 0;
    QStringList standardsLocations;
};

} // namespace TGTextTest
