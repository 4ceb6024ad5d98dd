#pragma once

#include <QColor>
#include <QPushButton>

// A button showing a colour swatch; clicking it opens a colour dialog. setColor() only shows a
// colour; a colour the user picks is announced with colorPicked.
class ColorButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit ColorButton(int tag = 0, QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // What a pick in the dialog does: shows the colour and announces it.
    void pickColor(const QColor &color);

Q_SIGNALS:
    void colorPicked(const QColor &color);

private:
    void chooseColor();

    int m_tag = 0;
    QColor m_color = Qt::black;
};
