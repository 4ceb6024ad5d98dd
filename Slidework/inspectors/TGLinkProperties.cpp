/*
 * Shows where a link image points, with its frame and opacity, and writes only the frame and
 * opacity back. The fill sets the opacity member and its control directly instead of calling
 * setOpacityLevel, so showing a link asks for no update. When the edit of a field ends,
 * textDidEndEditing asks for one, and applyPropertiesToObject hands the object to the inherited
 * helper.
 */
#include "Slidework/inspectors/TGLinkProperties.h"

#include "Slidework/links/TGLinkImage.h"

#include <QFormLayout>
#include <QUrl>
#include <QWidget>

using namespace TGPropertiesSupport;

TGLinkProperties::TGLinkProperties()
    : TGFramedObjectProperties(0.0f)
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    m_linkField = addField(form, tr("Link:"), QStringLiteral("linkField"));
    m_linkField->setReadOnly(true);
    addFrameFields(form);
    addOpacityControl(form);
    addShadowButton(form);
    connect(m_linkField, &QLineEdit::editingFinished, this, [this] { textDidEndEditing(m_linkField); });
    setPropertiesView(std::move(view));
}

TGLinkProperties::~TGLinkProperties() = default;

void TGLinkProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForLinkImage(dynamic_cast<TGLinkImage *>(screenObjectFromVariant(object)));
}

void TGLinkProperties::applyPropertiesForLinkImage(TGLinkImage *object)
{
    // The opacity is shown as it stands, without asking for an update.
    if (!object) {
        m_linkField->setText(QString());
        m_linkField->setToolTip(QString());
        m_frameFields.showIntFrame(QRectF());
        m_opacityLevel = 1.0f;
        showOpacity(m_opacityControl, 100.0f);
        return;
    }
    // A URL link shows its address as text, while document, PDF and media links show a local path.
    switch (object->linkType()) {
    case TGLinkImage::URLLinkType:
        m_linkField->setText(object->fileURL().toString());
        break;
    case TGLinkImage::DocumentLinkType:
    case TGLinkImage::PDFLinkType:
    case TGLinkImage::MediaLinkType:
        m_linkField->setText(object->localFilePath());
        break;
    default:
        return;
    }
    // Read back from the field, so either form of target can be seen in full where the field is
    // too narrow.
    m_linkField->setToolTip(m_linkField->text());
    m_frameFields.showIntFrame(object->frame());
    // An opacity of 0.25 passes through 25 percent and is kept as 0.25.
    m_opacityLevel = clampedOpacityFraction(float(object->opacityLevel() * 100.0));
    showOpacity(m_opacityControl, m_opacityLevel * 100.0f);
}

void TGLinkProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGLinkProperties::applyPropertiesToObject(TGScreenObject *object)
{
    // The helper accepts nullptr, so no check is needed before the call.
    applyFrameAndOpacityTo(object);
}

void TGLinkProperties::textDidEndEditing(QObject *field)
{
    if (m_frameFields.contains(field) || (field && field == m_linkField))
        requestToUpdateObjectWithDelegate();
}
