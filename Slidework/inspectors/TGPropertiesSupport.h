#pragma once

#include "Slidework/objects/TGScreenObject.h"

#include <QColor>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRectF>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>

// Controls and value conversions that the inspector panes share.
namespace TGPropertiesSupport {

// The screen object a delegate answered (see TGInspectorPropertiesObjectDelegate).
inline TGScreenObject *screenObjectFromVariant(const QVariant &object)
{
    return object.canConvert<TGScreenObject *>() ? object.value<TGScreenObject *>() : nullptr;
}

// Number fields show and take their text; an unreadable text counts as 0.
inline float floatValue(const QLineEdit *field)
{
    return field->text().trimmed().toFloat();
}
inline void setFloatValue(QLineEdit *field, double value)
{
    field->setText(QString::number(float(value)));
}
inline void setIntValue(QLineEdit *field, double value)
{
    field->setText(QString::number(qint64(std::trunc(value))));
}

inline QLineEdit *addField(QFormLayout *form, const QString &label, const QString &objectName)
{
    auto *field = new QLineEdit();
    field->setObjectName(objectName);
    form->addRow(label, field);
    return field;
}

// The x, y, width and height fields of a pane.
struct FrameFields
{
    QLineEdit *x = nullptr;
    QLineEdit *y = nullptr;
    QLineEdit *width = nullptr;
    QLineEdit *height = nullptr;

    void addTo(QFormLayout *form)
    {
        x = addField(form, QObject::tr("X:"), QStringLiteral("xField"));
        y = addField(form, QObject::tr("Y:"), QStringLiteral("yField"));
        width = addField(form, QObject::tr("Width:"), QStringLiteral("widthField"));
        height = addField(form, QObject::tr("Height:"), QStringLiteral("heightField"));
    }
    bool contains(const QObject *field) const
    {
        return field && (field == x || field == y || field == width || field == height);
    }
    void showIntFrame(const QRectF &frame)
    {
        setIntValue(x, frame.x());
        setIntValue(y, frame.y());
        setIntValue(width, frame.width());
        setIntValue(height, frame.height());
    }
    void showFloatFrame(const QRectF &frame)
    {
        setFloatValue(x, frame.x());
        setFloatValue(y, frame.y());
        setFloatValue(width, frame.width());
        setFloatValue(height, frame.height());
    }
    QRectF frame() const { return QRectF(floatValue(x), floatValue(y), floatValue(width), floatValue(height)); }
    // The pane's frame goes to the object, then the object moves to its origin.
    void applyFrameTo(TGScreenObject *object) const
    {
        const QRectF rect = frame();
        object->setFrame(rect);
        object->moveTo(rect.topLeft());
    }
};

// The percent control of a pane's opacity; its edits go to the pane's setter.
inline QSpinBox *addOpacityControl(QFormLayout *form, const std::function<void(float)> &setOpacityLevel)
{
    auto *control = new QSpinBox();
    control->setObjectName(QStringLiteral("opacityControl"));
    control->setRange(0, 100);
    control->setSuffix(QStringLiteral(" %"));
    QObject::connect(
        control, &QSpinBox::valueChanged, control, [setOpacityLevel](int value) { setOpacityLevel(float(value)); });
    form->addRow(QObject::tr("Opacity:"), control);
    return control;
}

// Shows the percent without sending it back to the pane.
inline void showOpacity(QSpinBox *control, float percent)
{
    const QSignalBlocker blocker(control);
    control->setValue(int(std::lround(percent)));
}

inline float clampedOpacityFraction(float percent)
{
    if (std::isnan(percent))
        return 0.0f;
    return std::clamp(percent, 0.0f, 100.0f) / 100.0f;
}

// A button showing a colour; a click opens the application's colour panel.
inline QPushButton *addColorWell(QFormLayout *form)
{
    auto *well = new QPushButton();
    well->setObjectName(QStringLiteral("colorWell"));
    well->setFixedSize(44, 22);
    form->addRow(QObject::tr("Color:"), well);
    return well;
}
inline void setColorWellColor(QPushButton *well, const QColor &color)
{
    const QColor shown = color.isValid() ? color : QColor(Qt::black);
    well->setProperty("color", shown);
    well->setStyleSheet(QStringLiteral("background-color: %1;").arg(shown.name(QColor::HexArgb)));
}
inline QColor colorWellColor(const QPushButton *well)
{
    return well->property("color").value<QColor>();
}

} // namespace TGPropertiesSupport
