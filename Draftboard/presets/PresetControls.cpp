/*
 * Builds the width field and the style pop-ups that preset tabs put in their forms, and turns
 * loose numbers into valid widths and styles. Each pop-up item carries its style's number as data,
 * and selectItemWithData finds items by that number, not by position.
 */
#include "Draftboard/presets/PresetControls.h"

#include "Draftboard/presets/LineToolCustomization.h"

#include <QComboBox>
#include <QDoubleSpinBox>

#include <algorithm>

namespace PresetControls {

// For example, 0.5 becomes 1, 55 becomes 40 and 6 stays 6.
float clampedLineWidth(float lineWidth)
{
    return std::clamp(lineWidth, MinimumLineWidth, MaximumLineWidth);
}

// The range test needs the styles numbered without gaps, from solid to dash-dot-dot; a new style
// beyond the last would read as solid until the test is widened.
TGDrawingObject::LineDashStyle dashStyleFromStored(int value)
{
    return value >= TGDrawingObject::SolidLineDashStyle && value <= TGDrawingObject::DashDotDotLineDashStyle
        ? TGDrawingObject::LineDashStyle(value)
        : TGDrawingObject::SolidLineDashStyle;
}

TGLine::LineCapStyle capStyleFromStored(int value)
{
    return value >= TGLine::FlatLineCapStyle && value <= TGLine::ArrowAnchorLineCapStyle ? TGLine::LineCapStyle(value)
                                                                                         : TGLine::FlatLineCapStyle;
}

QDoubleSpinBox *newLineWidthControl(QWidget *parent)
{
    auto *control = new QDoubleSpinBox(parent);
    // Wider than the bounds, so that what is typed reaches the tab, which clamps it.
    control->setRange(0, 1000);
    control->setDecimals(1);
    control->setSuffix(QStringLiteral(" pt"));
    return control;
}

QComboBox *newDashStylePopUp(QWidget *parent, qreal width)
{
    auto *popUp = new QComboBox(parent);
    const TGMenuDescription menu = LineToolCustomization::lineDashStylesMenuForContainerSize(QSizeF(width, 10));
    for (const TGMenuDescription::Item &item : menu.items)
        popUp->addItem(item.image, QString(), item.tag);
    popUp->setIconSize(QSize(int(width), 10));
    popUp->setMinimumWidth(int(width) + 30);
    return popUp;
}

QComboBox *newCapStylePopUp(QWidget *parent)
{
    auto *popUp = new QComboBox(parent);
    // The order must follow the numbers of LineCapStyle, since a name's index becomes its item
    // data: "Round" at index 3 is stored as 3.
    const QString names[] = { QStringLiteral("Flat"), QStringLiteral("Square"), QStringLiteral("Square Anchor"),
        QStringLiteral("Round"), QStringLiteral("Round Anchor"), QStringLiteral("Arrow Anchor") };
    for (int style = 0; style < 6; ++style)
        popUp->addItem(names[style], style);
    return popUp;
}

// Accepts null, so a tab may call it before its pop-up exists. Changing the index in code does not
// emit activated, so handlers connected to that signal do not run again.
void selectItemWithData(QComboBox *popUp, int value)
{
    if (!popUp)
        return;
    const int index = popUp->findData(value);
    if (index >= 0)
        popUp->setCurrentIndex(index);
}

} // namespace PresetControls
