/*
 * Lets the user type an equation as one line of text and see it drawn. Each change of the field
 * redraws the preview through renderedEquation, the static function FormularyService also uses for
 * the reply, so the preview and the sent picture come from the same drawing code. The service
 * reads the result with equationText.
 */
#include "FormularyWindow.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

FormularyWindow::FormularyWindow(const QString &equationText, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Formulary"));
    m_equationField = new QLineEdit(equationText, this);
    m_preview = new QLabel(this);
    m_preview->setMinimumSize(320, 80);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_equationField);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_equationField, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    // The field got its text before the connection existed, so the first preview needs a call of
    // its own.
    updatePreview();
}

QString FormularyWindow::equationText() const
{
    return m_equationField->text();
}

QImage FormularyWindow::renderedEquation(const QString &equationText)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(32);
    font.setItalic(true);
    const QFontMetrics metrics(font);
    const QString shown = equationText.isEmpty() ? QStringLiteral(" ") : equationText;
    // Leaves 4 pixels on each side: an advance of 100 gives a width of 108, and one of 5000 is
    // held at 4000.
    const QSize size(qBound(1, metrics.horizontalAdvance(shown) + 8, 4000), metrics.height() + 8);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the baseline here, so the ascent is added to the top margin.
    painter.drawText(QPointF(4, 4 + metrics.ascent()), shown);
    return image;
}

void FormularyWindow::updatePreview()
{
    m_preview->setPixmap(QPixmap::fromImage(renderedEquation(equationText())));
}
