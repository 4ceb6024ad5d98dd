/*
 * Shows a movie's title, type, reference, frame and playback settings, and writes all but the type
 * and reference back. The playback settings live in members mirrored by check boxes and the delay
 * field, while the title and frame are read from their fields when the object is updated. A user's
 * click goes to the setter of its flag, then through setFlag to an update request, which ends in
 * applyPropertiesToObject. A fill calls the same setters with m_filling raised, so that they
 * change the pane and leave the movie alone.
 */
#include "Slidework/inspectors/TGMovieProperties.h"

#include "Slidework/media/TGFlashMovie.h"
#include "Slidework/media/TGMovie.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

using namespace TGPropertiesSupport;

namespace {

QCheckBox *addCheckBox(QLayout *layout, const QString &title, const QString &objectName)
{
    auto *button = new QCheckBox(title);
    button->setObjectName(objectName);
    layout->addWidget(button);
    return button;
}

} // namespace

TGMovieProperties::TGMovieProperties()
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    m_nameField = addField(form, tr("Name:"), QStringLiteral("nameField"));
    m_movieTypeField = addField(form, tr("Type:"), QStringLiteral("movieTypeField"));
    m_MD5Field = addField(form, tr("Reference:"), QStringLiteral("MD5Field"));
    m_movieTypeField->setReadOnly(true);
    m_MD5Field->setReadOnly(true);
    // The edits of the frame fields are connected further down, together with those of the pane's
    // own text fields.
    m_frameFields.addTo(form);

    m_moviePropertiesBox = new QGroupBox(tr("Playback"));
    m_moviePropertiesBox->setObjectName(QStringLiteral("moviePropertiesBox"));
    auto *playback = new QVBoxLayout(m_moviePropertiesBox);
    m_hideDuringPresentationButton
        = addCheckBox(playback, tr("Visible during presentation"), QStringLiteral("hideDuringPresentation"));
    m_showMovieControlsButton = addCheckBox(playback, tr("Show controller"), QStringLiteral("showMovieControls"));
    m_playContinuouslyButton = addCheckBox(playback, tr("Repeat"), QStringLiteral("playContinuously"));
    m_playTransparentlyButton = addCheckBox(playback, tr("Play transparently"), QStringLiteral("playTransparently"));
    m_playFullScreenButton = addCheckBox(playback, tr("Full screen"), QStringLiteral("playFullScreen"));
    form->addRow(m_moviePropertiesBox);

    m_autoPlayOptionsBox = new QGroupBox(tr("Auto-play"));
    m_autoPlayOptionsBox->setObjectName(QStringLiteral("autoPlayOptionsBox"));
    auto *autoPlayForm = new QFormLayout(m_autoPlayOptionsBox);
    m_autoPlayButton = new QCheckBox(tr("Play automatically"));
    m_autoPlayButton->setObjectName(QStringLiteral("autoPlay"));
    autoPlayForm->addRow(m_autoPlayButton);
    m_delayField = addField(autoPlayForm, tr("Delay (s):"), QStringLiteral("delayField"));
    form->addRow(m_autoPlayOptionsBox);

    // toggled also fires when code changes a box, which is why setFlag blocks signals while it
    // sets one.
    connect(m_hideDuringPresentationButton, &QCheckBox::toggled, this, &TGMovieProperties::setHideDuringPresentation);
    connect(m_showMovieControlsButton, &QCheckBox::toggled, this, &TGMovieProperties::setShowMovieControls);
    connect(m_playContinuouslyButton, &QCheckBox::toggled, this, &TGMovieProperties::setPlayContinuously);
    connect(m_playTransparentlyButton, &QCheckBox::toggled, this, &TGMovieProperties::setPlayTransparently);
    connect(m_playFullScreenButton, &QCheckBox::toggled, this, &TGMovieProperties::setPlayFullScreen);
    connect(m_autoPlayButton, &QCheckBox::toggled, this, &TGMovieProperties::setAutoPlay);
    // The conversion to int drops the fraction, so 2.7 is stored as 2 and the field is rewritten
    // to show 2.
    connect(m_delayField, &QLineEdit::editingFinished, this,
        [this] { setDelayBeforeAutoPlay(int(floatValue(m_delayField))); });
    for (QLineEdit *field : { m_frameFields.x, m_frameFields.y, m_frameFields.width, m_frameFields.height, m_nameField,
             m_movieTypeField, m_MD5Field })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
    setPropertiesView(std::move(view));
}

TGMovieProperties::~TGMovieProperties() = default;

void TGMovieProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForMovieObject(dynamic_cast<TGMovie *>(screenObjectFromVariant(object)));
}

void TGMovieProperties::applyPropertiesForMovieObject(TGMovie *object)
{
    // Without a movie these defaults are shown: the flags are off, and the transparency box is
    // disabled because flash is false.
    bool hide = false, controls = false, repeat = false, transparent = false, flash = false, fullScreen = false,
         autoPlayFlag = false;
    int delay = m_delayBeforeAutoPlay;
    if (object) {
        m_nameField->setText(object->title());
        m_movieTypeField->setText(object->pathExtension());
        m_MD5Field->setText(object->fileReference());
        m_frameFields.showIntFrame(object->frame());
        const QVariantMap &properties = object->movieProperties();
        // A key missing from the map gives an invalid QVariant, whose toInt is 0, so an absent
        // flag reads as off and an absent delay as 0.
        hide = properties.value(QStringLiteral("Visible")).toInt() != 0;
        controls = properties.value(QStringLiteral("ShowController")).toInt() != 0;
        repeat = properties.value(QStringLiteral("Repeat")).toInt() != 0;
        transparent = properties.value(QStringLiteral("PlayTransparently")).toInt() != 0;
        fullScreen = properties.value(QStringLiteral("FullScreen")).toInt() != 0;
        autoPlayFlag = properties.value(QStringLiteral("Autoplay")).toInt() != 0;
        delay = properties.value(QStringLiteral("Delay")).toInt();
        flash = dynamic_cast<TGFlashMovie *>(object) != nullptr;
    } else {
        m_nameField->setText(QString());
        m_movieTypeField->setText(QString());
        m_MD5Field->setText(QString());
        m_frameFields.showIntFrame(QRectF());
    }
    // Showing what the object holds writes nothing back.
    const QScopedValueRollback filling(m_filling, true);
    // Were requests not held back here, this first setter would have an update write the previous
    // movie's settings, still in the other members, to the new one. The rollback restores
    // m_filling on return.
    setHideDuringPresentation(hide);
    setShowMovieControls(controls);
    setPlayContinuously(repeat);
    setPlayTransparently(transparent);
    setIsFlashMovie(flash);
    setPlayFullScreen(fullScreen);
    setAutoPlay(autoPlayFlag);
    setDelayBeforeAutoPlay(delay);
    // Reads the type field, so it must come after that field is filled.
    updateState();
}

void TGMovieProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGMovieProperties::applyPropertiesToObject(TGScreenObject *object)
{
    auto *movie = dynamic_cast<TGMovie *>(object);
    if (!movie)
        return;
    movie->setTitle(m_nameField->text());
    // Starting from the movie's current map keeps the entries that this pane doesn't handle; a
    // fresh map would drop them.
    QVariantMap properties = movie->movieProperties();
    // Flags are stored as 0 or 1, matching the toInt test with which the fill reads them.
    properties.insert(QStringLiteral("Visible"), int(m_hideDuringPresentation));
    properties.insert(QStringLiteral("FullScreen"), int(m_playFullScreen));
    properties.insert(QStringLiteral("Repeat"), int(m_playContinuously));
    properties.insert(QStringLiteral("PlayTransparently"), int(m_playTransparently));
    properties.insert(QStringLiteral("ShowController"), int(m_showMovieControls));
    properties.insert(QStringLiteral("Autoplay"), int(m_autoPlay));
    properties.insert(QStringLiteral("Delay"), m_delayBeforeAutoPlay);
    // The settings go over in one call rather than one per key, which matters for Flash movies,
    // since writing their settings reloads them.
    movie->setMovieProperties(properties);
    m_frameFields.applyFrameTo(movie);
}

void TGMovieProperties::textDidEndEditing(QObject *field)
{
    if (m_frameFields.contains(field)
        || (field && (field == m_nameField || field == m_movieTypeField || field == m_MD5Field)))
        requestToUpdateObjectWithDelegate();
}

void TGMovieProperties::updateState()
{
    // compare returns 0 on a match, so "tdo" or "TDO" locks both boxes, while an empty type leaves
    // them enabled. Disabling a group box also disables the controls in it.
    const bool editable = m_movieTypeField->text().compare(QLatin1String("tdo"), Qt::CaseInsensitive) != 0;
    m_moviePropertiesBox->setEnabled(editable);
    m_autoPlayOptionsBox->setEnabled(editable);
}

// Stores the flag before asking for an update, as applyPropertiesToObject reads the members, not
// the check boxes. After a user's click the box already has the value and setChecked changes
// nothing.
void TGMovieProperties::setFlag(bool *flag, QCheckBox *button, bool value)
{
    *flag = value;
    {
        // Without the blocker, a change made by code would emit toggled, re-enter the setter and
        // ask for a second update. The inner scope lifts the block before the request is made.
        const QSignalBlocker blocker(button);
        button->setChecked(value);
    }
    if (!m_filling)
        requestToUpdateObjectWithDelegate();
}

void TGMovieProperties::setHideDuringPresentation(bool value)
{
    setFlag(&m_hideDuringPresentation, m_hideDuringPresentationButton, value);
}

void TGMovieProperties::setPlayFullScreen(bool value)
{
    setFlag(&m_playFullScreen, m_playFullScreenButton, value);
}

void TGMovieProperties::setPlayContinuously(bool value)
{
    setFlag(&m_playContinuously, m_playContinuouslyButton, value);
}

void TGMovieProperties::setPlayTransparently(bool value)
{
    setFlag(&m_playTransparently, m_playTransparentlyButton, value);
}

void TGMovieProperties::setShowMovieControls(bool value)
{
    setFlag(&m_showMovieControls, m_showMovieControlsButton, value);
}

void TGMovieProperties::setAutoPlay(bool value)
{
    setFlag(&m_autoPlay, m_autoPlayButton, value);
}

// Changes only whether the transparency box can be clicked: its check mark and the stored flag
// stay, so the fill calls setPlayTransparently separately.
void TGMovieProperties::setIsFlashMovie(bool value)
{
    m_isFlashMovie = value;
    // Only Flash movies can play over the slide.
    m_playTransparentlyButton->setEnabled(value);
}

// No signal blocker is needed here as it is in setFlag, because setText doesn't emit
// editingFinished.
void TGMovieProperties::setDelayBeforeAutoPlay(int seconds)
{
    m_delayBeforeAutoPlay = seconds;
    m_delayField->setText(QString::number(seconds));
    if (!m_filling)
        requestToUpdateObjectWithDelegate();
}
