/*
 * Extends the framed pane with a symbol picker and acts as that picker's delegate. A pick is not
 * written to the object directly: the picker remembers the cell, the pane asks for an update, and
 * applyPropertiesToObject() later reads the remembered cell along with the frame and opacity.
 */
#include "Slidework/inspectors/TGSymbolProperties.h"

#include "Slidework/inspectors/TGSymbolPicker.h"
#include "Slidework/objects/TGSymbol.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>

using namespace TGPropertiesSupport;

TGSymbolProperties::TGSymbolProperties()
    : TGFramedObjectProperties(1.0f)
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    addFrameFields(form);
    m_symbolsBox = new QGroupBox(tr("Symbols"));
    m_symbolsBox->setObjectName(QStringLiteral("symbolsBox"));
    auto *boxLayout = new QVBoxLayout(m_symbolsBox);
    m_symbolPicker = new TGSymbolPicker(QSizeF(64, 64));
    boxLayout->addWidget(m_symbolPicker->symbolPickerScrollView());
    m_symbolPicker->setDelegate(this);
    form->addRow(m_symbolsBox);
    addOpacityControl(form);
    addShadowButton(form);
    setPropertiesView(std::move(view));
}

TGSymbolProperties::~TGSymbolProperties()
{
    // This runs before the base class is torn down. The guarded pointer is null if the picker has
    // already been destroyed with its box; otherwise the delegate is cleared first, so the picker
    // holds no pointer to a half-destroyed pane.
    if (m_symbolPicker) {
        m_symbolPicker->setDelegate(nullptr);
        m_symbolPicker->releaseTopLevelNibObjects();
    }
}

void TGSymbolProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForSymbolObject(dynamic_cast<TGSymbol *>(screenObjectFromVariant(object)));
}

void TGSymbolProperties::applyPropertiesForSymbolObject(TGSymbol *object)
{
    if (!object) {
        m_frameFields.showIntFrame(QRectF());
        setOpacityLevel(100.0f);
        m_symbolPicker->deselectAllSymbols();
        return;
    }
    // The opacity's update request applies a freshly picked symbol before the picker selects
    // the object's (then new) symbol.
    showFrameAndOpacity(object);
    m_symbolPicker->selectSymbolByTitle(object->title());
}

void TGSymbolProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGSymbolProperties::applyPropertiesToObject(TGScreenObject *object)
{
    if (!object)
        return;
    m_frameFields.applyFrameTo(object);
    object->setOpacityLevel(m_opacityLevel);
    // Frame and opacity go to any screen object, but the symbol only to a TGSymbol. While no cell
    // has been picked, the object keeps the symbol it has.
    auto *symbol = dynamic_cast<TGSymbol *>(object);
    if (symbol && m_symbolPicker && m_symbolPicker->selectedSymbolCell())
        symbol->setSymbolForNameUseNaturalSymbolSize(m_symbolPicker->selectedSymbolCell()->title(), false);
}

void TGSymbolProperties::symbolPickerSelectedSymbol(TGSymbolPicker *, TGGridCell *)
{
    // The picker has stored the picked cell by now, so the parameters are not needed.
    updatePropertiesWithDelegate();
}
