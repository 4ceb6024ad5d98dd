/*
 * Shows and edits the type, frame and bullets of a text. The pane writes only size and position to
 * the object itself; changes of text type or bullet type are handed to the delegate, which may
 * implement any of three optional interfaces. Both pop-ups carry the enum value as item data, so
 * items are found by tag and not by position. Finished edits in the frame fields ask the delegate
 * for an update of the object.
 */
#include "Slidework/inspectors/TGTextProperties.h"

#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QWidget>

using namespace TGPropertiesSupport;

namespace {

// Without a delegate to ask, bulleted texts count as lettered in capitals.
constexpr TGBulletTypes::BulletType kDefaultBulletType = TGBulletTypes::UppercaseAlpha;

// Signals are blocked so that showing a value is not taken for a change. A tag that no item
// carries makes findData() return -1, which leaves the pop-up with nothing selected.
void selectItemWithTag(QComboBox *popUp, int tag)
{
    const QSignalBlocker blocker(popUp);
    popUp->setCurrentIndex(popUp->findData(tag));
}

} // namespace

TGTextProperties::TGTextProperties()
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    m_textTypePopUp = new QComboBox();
    m_textTypePopUp->setObjectName(QStringLiteral("textTypePopUp"));
    const QList<QPair<QString, int>> textTypes = {
        { tr("Heading"), TGText::Heading },
        { tr("Answer Heading"), TGText::AnswerHeading },
        { tr("Body 1"), TGText::Body1 },
        { tr("Body 2"), TGText::Body2 },
        { tr("Answer Choices"), TGText::AnswerChoices },
        { tr("State Title"), TGText::StateTitle },
        { tr("Category"), TGText::CategoryPlaceholder },
        { tr("Standards"), TGText::StandardsPlaceholder },
    };
    for (const auto &[name, tag] : textTypes)
        m_textTypePopUp->addItem(name, tag);
    form->addRow(tr("Type:"), m_textTypePopUp);
    m_frameFields.addTo(form);

    m_bulletBox = new QGroupBox(tr("Bullets"));
    m_bulletBox->setObjectName(QStringLiteral("bulletBox"));
    auto *bulletForm = new QFormLayout(m_bulletBox);
    m_bulletTypePopUp = new QComboBox();
    m_bulletTypePopUp->setObjectName(QStringLiteral("bulletTypePopUp"));
    // The loop relies on the symbol bullets having consecutive enum values from RoundBullet to
    // CheckBullet; a type added outside that range needs its own item.
    for (int tag = TGBulletTypes::RoundBullet; tag <= TGBulletTypes::CheckBullet; ++tag)
        m_bulletTypePopUp->addItem(
            TGBulletedText::symbolBulletForType(static_cast<TGBulletTypes::BulletType>(tag)), tag);
    const QList<QPair<QString, int>> numberings = {
        { QStringLiteral("1, 2, 3"), TGBulletTypes::DecimalNumber },
        { QStringLiteral("A, B, C"), TGBulletTypes::UppercaseAlpha },
        { QStringLiteral("a, b, c"), TGBulletTypes::LowercaseAlpha },
        { QStringLiteral("I, II, III"), TGBulletTypes::UppercaseRoman },
        { QStringLiteral("i, ii, iii"), TGBulletTypes::LowercaseRoman },
    };
    for (const auto &[name, tag] : numberings)
        m_bulletTypePopUp->addItem(name, tag);
    bulletForm->addRow(tr("Bullet:"), m_bulletTypePopUp);
    form->addRow(m_bulletBox);

    // activated is sent only when the user chooses an item, even the current one, so filling the
    // pop-ups from code does not trigger these actions.
    connect(m_textTypePopUp, &QComboBox::activated, this, &TGTextProperties::setTextType);
    connect(m_bulletTypePopUp, &QComboBox::activated, this, [this](int index) {
        setBulletType(static_cast<TGBulletTypes::BulletType>(m_bulletTypePopUp->itemData(index).toInt()));
    });
    // editingFinished comes on Return or when the field loses focus, so half-typed numbers are not
    // applied.
    for (QLineEdit *field : { m_frameFields.x, m_frameFields.y, m_frameFields.width, m_frameFields.height })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
    setPropertiesView(std::move(view));
}

TGTextProperties::~TGTextProperties() = default;

void TGTextProperties::setDelegate(TGInspectorPropertiesDelegate *delegate)
{
    TGInspectorProperties::setDelegate(delegate);
    // Each cast gives nullptr when the delegate lacks that interface, and a null delegate clears
    // all three. The callers test these pointers before each use.
    m_textTypeDelegate = dynamic_cast<TGTextPropertiesTextTypeDelegate *>(delegate);
    m_bulletTypeDelegate = dynamic_cast<TGTextPropertiesBulletTypeDelegate *>(delegate);
    m_bulletTypeSource = dynamic_cast<TGTextPropertiesBulletTypeSource *>(delegate);
}

void TGTextProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForTextObject(dynamic_cast<TGText *>(screenObjectFromVariant(object)));
}

// The frame is shown with its fractions, so 12.5 stays 12.5 and is not cut when it is read back.
// Clearing selects Body 1 and a zero frame but leaves the bullet box as it was.
void TGTextProperties::applyPropertiesForTextObject(TGText *object)
{
    if (!object) {
        selectItemWithTag(m_textTypePopUp, TGText::Body1);
        m_frameFields.showFloatFrame(QRectF());
        return;
    }
    selectItemWithTag(m_textTypePopUp, object->typeOfText());
    m_frameFields.showFloatFrame(object->frame());
    if (auto *bulleted = dynamic_cast<TGBulletedText *>(object)) {
        m_bulletBox->show();
        // The object's bullet type is first reported to the delegate and then asked back through
        // bulletType(), so the pop-up shows the delegate's answer. The order matters: asking first
        // could show the type of the text inspected before. If the delegate is no source of bullet
        // types, the pop-up shows the default instead.
        setBulletType(bulleted->bulletType());
        selectItemWithTag(m_bulletTypePopUp, bulletType());
    } else {
        m_bulletBox->hide();
    }
}

void TGTextProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGTextProperties::applyPropertiesToObject(TGScreenObject *object)
{
    if (!object)
        return;
    // Both values are taken from one reading of the fields, before the object is touched. A field
    // that holds no readable number counts as 0.
    const QRectF frame = m_frameFields.frame();
    object->setSize(frame.size());
    object->moveTo(frame.topLeft());
}

void TGTextProperties::textDidEndEditing(QObject *field)
{
    // Other objects, including nullptr, are ignored.
    if (m_frameFields.contains(field))
        requestToUpdateObjectWithDelegate();
}

void TGTextProperties::setTextType()
{
    // The tag is invalid when no item is selected; the delegate is then not told, but the pane is
    // still refreshed.
    const QVariant tag = m_textTypePopUp->currentData();
    if (m_textTypeDelegate && tag.isValid())
        m_textTypeDelegate->textPropertiesTextTypeDidChange(this, static_cast<TGTextTypes::TextType>(tag.toInt()));
    // The delegate has replaced the object by now: show the new one.
    updatePropertiesWithDelegate();
}

// Nothing is stored in the pane: the type goes straight to the delegate, and without a listener
// the call has no effect.
void TGTextProperties::setBulletType(TGBulletTypes::BulletType bulletType)
{
    if (m_bulletTypeDelegate)
        m_bulletTypeDelegate->textPropertiesBulletTypeDidChange(this, bulletType);
}

TGBulletTypes::BulletType TGTextProperties::bulletType() const
{
    // The source interface takes a non-const pane, hence the cast in this const getter.
    return m_bulletTypeSource ? m_bulletTypeSource->bulletTypeForTextProperties(const_cast<TGTextProperties *>(this))
                              : kDefaultBulletType;
}
