#pragma once

#include "Slidework/text/TGTextSegment.h"
#include "Slidework/text/TGTextViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTransform>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPaintEvent;
class QTextDocument;
class TGTextScrollView;
class TGTextView;

// The rich-text view that edits a text object in place. It edits the object's own document (so
// what the user types is the object's text) and works in slide space: its frame is a rectangle
// of the slide, and it shows its document at the scale of the slide view it sits on, laid out in
// slide units exactly as the slide draws it.
class TGTextView : public QTextEdit
{
    Q_OBJECT

public:
    // The key commands offered to the delegate before the editor performs them.
    using Command = TGTextViewCommands::Command;
    using enum TGTextViewCommands::Command;

    // slideView: the view in slide space that shows the editor (may be null: not shown).
    explicit TGTextView(const QRectF &frame, QWidget *slideView = nullptr);
    ~TGTextView() override;

    void setTextViewDelegate(TGTextViewDelegate *delegate) { m_textViewDelegate = delegate; }
    TGTextViewDelegate *textViewDelegate() const { return m_textViewDelegate; }

    // The document edited; it stays its owner's. The editor keeps no undo of it.
    void attachDocument(QTextDocument *document);

    // Geometry in slide space.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF &minSize) { m_minSize = minSize; }
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(const QSizeF &maxSize) { m_maxSize = maxSize; }
    bool isHorizontallyResizable() const { return m_horizontallyResizable; }
    void setHorizontallyResizable(bool resizable) { m_horizontallyResizable = resizable; }
    bool isVerticallyResizable() const { return m_verticallyResizable; }
    void setVerticallyResizable(bool resizable) { m_verticallyResizable = resizable; }
    // The text container's width follows the frame's.
    qreal containerWidth() const { return m_frame.width(); }
    // The slide view and the scale at which it shows slide space.
    QWidget *slideView() const { return m_slideView; }
    void setSlideView(QWidget *slideView);
    static QTransform slideTransformOfView(const QWidget *slideView);
    // The scroll view the editor is the document view of, or null.
    TGTextScrollView *enclosingScrollView() const;

    // Text and selection.
    QString string() const;
    int cursorPosition() const;
    void setCursorPosition(int position);
    QList<TGTextRange> selectedRanges() const;
    void setSelectedRange(const TGTextRange &range);
    void selectAll();
    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable) { setReadOnly(!editable); }
    // The attributes of what is typed next.
    void setTypingAttributes(const QTextCharFormat &attributes);
    // Colour and alignment of the whole text (and of what is typed next).
    void setTextColorForAllText(const QColor &color);
    void setAlignmentForAllText(Qt::Alignment alignment);
    // Super- and subscript the selection one level more, or take every level away.
    void superscript();
    void subscript();
    void unscript();

    // The editor's context menu, shown on a right click; its owner's delegate may change it.
    QMenu *menu() const { return m_menu; }

    // Runs a key command as the keyboard would: offered to the delegate, then performed unless
    // consumed. Answers whether the delegate consumed it.
    bool performCommand(Command command);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static Command commandForKeyEvent(const QKeyEvent *event);
    QPointF scaleFactors() const;
    QPointF documentPointForViewportPoint(const QPointF &point) const;
    void placeInSlideView();
    void cursorDidMove();
    void performDefaultCommand(Command command);
    void adjustSuperscriptLevel(int step);

    TGTextViewDelegate *m_textViewDelegate = nullptr;
    QPointer<QWidget> m_slideView;
    QRectF m_frame;
    QSizeF m_minSize { 0, 0 };
    QSizeF m_maxSize { 1.0e6, 1.0e6 };
    bool m_horizontallyResizable = false;
    bool m_verticallyResizable = true;
    QMenu *m_menu = nullptr;
    TGTextRange m_lastSelection;
    bool m_correctingSelection = false;
    bool m_notifyingTextChange = false;
    QPointF m_pressPoint;
};

// The scroll view that holds an editor whose text may be taller than its frame: a line border,
// a vertical scroller and no horizontal one. Its frame is in slide space, like its editor's.
class TGTextScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit TGTextScrollView(QWidget *slideView = nullptr);
    ~TGTextScrollView() override;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    // The width the vertical scroller takes, in slide units.
    qreal scrollerWidth() const;
    QWidget *slideView() const { return m_slideView; }
    void setSlideView(QWidget *slideView);

    // The editor becomes the scrolled content (the scroll view owns it from then on).
    void setDocumentView(TGTextView *textView);
    TGTextView *documentView() const;
    // Sizes the document view to its frame at the view's scale.
    void layoutDocumentView();

private:
    void placeInSlideView();

    QPointer<QWidget> m_slideView;
    QRectF m_frame;
};
