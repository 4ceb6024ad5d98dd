/*
 * Builds the strip of face box, size box and style buttons, and keeps one map of font attributes
 * in step with them. A choice or typed entry in a box goes to setFontFaceAndSize(), a click on a
 * style button to setStyle(); both write into the map and then pass the whole map to the delegate.
 * In the other direction setFontAttributes() replaces the map and fills the boxes without a
 * report.
 */
#include "Draftboard/panels/FontController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidget>

FontController::FontController()
    : m_fontView(std::make_unique<QWidget>())
    , m_fontFamilies(QFontDatabase::families())
{
    m_fontView->setObjectName(QStringLiteral("fontView"));
    auto *layout = new QHBoxLayout(m_fontView.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_fontComboBox = new QComboBox(m_fontView.get());
    m_fontComboBox->setEditable(true);
    // Typed text is used as a value but is not added to the box's list; the same holds for the
    // size box.
    m_fontComboBox->setInsertPolicy(QComboBox::NoInsert);
    m_fontComboBox->addItems(m_fontFamilies);
    m_fontComboBox->setProperty("tag", FaceComboBox);
    m_sizeComboBox = new QComboBox(m_fontView.get());
    m_sizeComboBox->setEditable(true);
    m_sizeComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (float size : fontSizes())
        m_sizeComboBox->addItem(QString::number(size));
    m_sizeComboBox->setProperty("tag", SizeComboBox);
    layout->addWidget(m_fontComboBox, 1);
    layout->addWidget(m_sizeComboBox);

    m_styleMatrix = new QButtonGroup(m_fontView.get());
    // Not exclusive, so bold, italic and underline can be on together.
    m_styleMatrix->setExclusive(false);
    const QList<QPair<StyleTag, QString>> styles { { BoldStyle, QStringLiteral("B") },
        { ItalicStyle, QStringLiteral("I") }, { UnderlineStyle, QStringLiteral("U") } };
    for (const auto &[tag, title] : styles) {
        auto *button = new QToolButton(m_fontView.get());
        button->setText(title);
        button->setCheckable(true);
        m_styleMatrix->addButton(button, tag);
        layout->addWidget(button);
    }

    for (QComboBox *box : { m_fontComboBox, m_sizeComboBox }) {
        // A pick from the list arrives through activated, typed text through editingFinished on
        // Enter or loss of focus.
        connect(box, &QComboBox::activated, this, [this, box] { setFontFaceAndSize(box); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] { setFontFaceAndSize(box); });
    }
    // Typing in the face box completes to a family.
    connect(m_fontComboBox->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        // For a family "Arial", typing "ar" shows "Arial" with the last 5 - 2 = 3 letters
        // selected, so the next key replaces them. setText() does not emit textEdited, so this
        // does not call itself.
        const QString completed = completedStringForComboBox(m_fontComboBox, typed);
        if (completed.size() > typed.size()) {
            QLineEdit *edit = m_fontComboBox->lineEdit();
            edit->setText(completed);
            edit->setSelection(typed.size(), completed.size() - typed.size());
        }
    });
    connect(m_styleMatrix, &QButtonGroup::idClicked, this, [this] { setStyle(); });
}

FontController::~FontController() = default;

QList<float> FontController::fontSizes()
{
    return { 8, 10, 12, 14, 18, 24, 36, 48, 64, 72, 144, 288 };
}

void FontController::setFontAttributes(const QVariantMap &fontAttributes)
{
    // An empty map is stored too, but the boxes then keep what they show.
    m_fontAttributes = fontAttributes;
    if (fontAttributes.isEmpty())
        return;
    // Changing the edit text makes a combo box emit signals; blocking them keeps listeners from
    // taking this for a user's change.
    const QSignalBlocker faceBlocker(m_fontComboBox);
    const QSignalBlocker sizeBlocker(m_sizeComboBox);
    m_fontComboBox->setEditText(fontAttributes.value(FontAttributeKeys::Face).toString());
    m_sizeComboBox->setEditText(fontAttributes.value(FontAttributeKeys::Size).toString());
}

void FontController::setFontFaceAndSize(QComboBox *sender)
{
    if (!sender)
        return;
    // The value is stored as text for the size as well: picking 24 stores "24", not a number.
    const QString value = sender->currentText();
    switch (sender->property("tag").toInt()) {
    case FaceComboBox:
        m_fontAttributes.insert(FontAttributeKeys::Face, value);
        break;
    case SizeComboBox:
        m_fontAttributes.insert(FontAttributeKeys::Size, value);
        break;
    default:
        break;
    }
    updatedDelegateForFontAttributes();
}

int FontController::traitMaskForBoldItalic(bool bold, bool italic)
{
    // The result carries one bold bit and one italic bit, so "off" is stated and not just left
    // out. Bold without italic is 2 + 16777216 = 16777218; neither is 4 + 16777216 = 16777220.
    return (bold ? BoldFontMask : UnboldFontMask) | (italic ? ItalicFontMask : UnitalicFontMask);
}

void FontController::setStyle()
{
    auto isOn = [this](StyleTag tag) {
        QAbstractButton *button = m_styleMatrix->button(tag);
        return button && button->isChecked();
    };
    // Trait and underline are both read afresh from the buttons, whichever one was clicked.
    m_fontAttributes.insert(FontAttributeKeys::Trait, traitMaskForBoldItalic(isOn(BoldStyle), isOn(ItalicStyle)));
    m_fontAttributes.insert(FontAttributeKeys::Underline, isOn(UnderlineStyle));
    updatedDelegateForFontAttributes();
}

QString FontController::completedStringForComboBox(const QComboBox *comboBox, const QString &typed) const
{
    if (comboBox != m_fontComboBox)
        return typed;
    // The first match in the order of m_fontFamilies wins, and it is returned in the family's own
    // letter case.
    for (const QString &family : m_fontFamilies) {
        if (family.size() >= typed.size() && family.startsWith(typed, Qt::CaseInsensitive))
            return family;
    }
    return typed;
}

void FontController::updatedDelegateForFontAttributes()
{
    // The delegate is optional; without one the change stays in the map.
    if (m_delegate)
        m_delegate->fontControllerUpdatedFontAttributes(*this, m_fontAttributes);
}
