#pragma once

#include <QColor>
#include <QTextCharFormat>
#include <QtGlobal>

#include <memory>

class QTextDocument;

// A range of characters in a text: where it starts and how many characters it covers, counted
// as the text's string counts them (a paragraph break is one character).
struct TGTextRange
{
    quint32 location = 0;
    quint32 length = 0;

    quint32 end() const { return location + length; }
    bool operator==(const TGTextRange &) const = default;
};

// One attribute run of a text: a copy of the run and where it lies in its parent text. A style
// recolours a text run by run through these.
class TGTextSegment
{
public:
    TGTextSegment(const QTextDocument &attributedString, const TGTextRange &range);
    ~TGTextSegment();
    TGTextSegment(TGTextSegment &&) noexcept;
    TGTextSegment &operator=(TGTextSegment &&) noexcept;

    QTextCharFormat attributes() const; // at index 0 of the copy
    QColor foregroundColor() const; // invalid when the run sets none
    quint32 index() const { return m_range.location; }
    quint32 length() const { return m_range.length; }
    TGTextRange range() const { return m_range; }
    const QTextDocument *textSegment() const { return m_textSegment.get(); }

private:
    std::unique_ptr<QTextDocument> m_textSegment;
    TGTextRange m_range;
};
