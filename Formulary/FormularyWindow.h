#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QLineEdit;

// One equation: its text, a preview of it, OK and Cancel.
class FormularyWindow : public QDialog
{
public:
    explicit FormularyWindow(const QString &equationText, QWidget *parent = nullptr);

    QString equationText() const;
    // The equation as it is placed on a slide: its text drawn on a clear background.
    static QImage renderedEquation(const QString &equationText);

private:
    void updatePreview();

    QLineEdit *m_equationField = nullptr;
    QLabel *m_preview = nullptr;
};
