/*
 * Pairs a clone of a run with its place in the parent text, so the format stays readable whatever
 * happens to the parent.
 */
#include "Slidework/text/TGTextSegment.h"

#include <QBrush>
#include <QTextCursor>
#include <QTextDocument>

TGTextSegment::TGTextSegment(const QTextDocument &attributedString, const TGTextRange &range)
    : m_textSegment(attributedString.clone())
    , m_range(range)
{
}

TGTextSegment::~TGTextSegment() = default;
TGTextSegment::TGTextSegment(TGTextSegment &&) noexcept = default;
TGTextSegment &TGTextSegment::operator=(TGTextSegment &&) noexcept = default;

QTextCharFormat TGTextSegment::attributes() const
{
    QTextCursor cursor(m_textSegment.get());
    // A cursor reports the character before it, so position 1 reads the first one. An empty copy
    // counts 1, its final separator, and stays at 0.
    cursor.setPosition(m_textSegment->characterCount() > 1 ? 1 : 0);
    return cursor.charFormat();
}

QColor TGTextSegment::foregroundColor() const
{
    const QTextCharFormat format = attributes();
    if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
        return QColor();
    return format.foreground().color();
}
