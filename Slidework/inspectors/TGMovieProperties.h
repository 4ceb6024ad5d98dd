#pragma once

#include "Slidework/inspectors/TGPropertiesSupport.h"
#include "Widgetry/TGInspectorProperties.h"

class QCheckBox;
class QGroupBox;
class TGMovie;
class TGScreenObject;

// The inspector pane of every movie kind: title (editable), type and media reference (shown
// only), frame, and the playback settings of the movie's properties. Each playback setting asks
// for an update when it is set, so the object holds what the pane shows; filling the pane from
// the object asks for none (writing a Flash movie's settings back reloads it). Dynamic Flash
// objects ("tdo") show their settings but can't change them.
class TGMovieProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    TGMovieProperties();
    ~TGMovieProperties() override;

    void applyPropertiesForMovieObject(TGMovie *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field);
    void updateState();

    // "Visible" is carried unchanged: hideDuringPresentation holds its value, not its inverse.
    bool hideDuringPresentation() const { return m_hideDuringPresentation; }
    void setHideDuringPresentation(bool value);
    bool playFullScreen() const { return m_playFullScreen; }
    void setPlayFullScreen(bool value);
    bool playContinuously() const { return m_playContinuously; }
    void setPlayContinuously(bool value);
    bool playTransparently() const { return m_playTransparently; }
    void setPlayTransparently(bool value);
    bool showMovieControls() const { return m_showMovieControls; }
    void setShowMovieControls(bool value);
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool value);
    bool isFlashMovie() const { return m_isFlashMovie; }
    void setIsFlashMovie(bool value); // not a playback setting: asks for no update
    int delayBeforeAutoPlay() const { return m_delayBeforeAutoPlay; }
    void setDelayBeforeAutoPlay(int seconds);

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *movieTypeField() const { return m_movieTypeField; }
    QLineEdit *MD5Field() const { return m_MD5Field; }
    QLineEdit *xField() const { return m_frameFields.x; }
    QLineEdit *yField() const { return m_frameFields.y; }
    QLineEdit *widthField() const { return m_frameFields.width; }
    QLineEdit *heightField() const { return m_frameFields.height; }
    QLineEdit *delayField() const { return m_delayField; }
    QGroupBox *moviePropertiesBox() const { return m_moviePropertiesBox; }
    QGroupBox *autoPlayOptionsBox() const { return m_autoPlayOptionsBox; }
    QCheckBox *playTransparentlyButton() const { return m_playTransparentlyButton; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    void setFlag(bool *flag, QCheckBox *button, bool value);

    QLineEdit *m_MD5Field = nullptr;
    QLineEdit *m_movieTypeField = nullptr;
    QLineEdit *m_nameField = nullptr;
    TGPropertiesSupport::FrameFields m_frameFields;
    QLineEdit *m_delayField = nullptr;
    QGroupBox *m_moviePropertiesBox = nullptr;
    QGroupBox *m_autoPlayOptionsBox = nullptr;
    bool m_hideDuringPresentation = false;
    bool m_playFullScreen = false;
    bool m_playContinuously = false;
    bool m_playTransparently = false;
    bool m_showMovieControls = false;
    bool m_autoPlay = false;
    bool m_isFlashMovie = false;
    int m_delayBeforeAutoPlay = 0;
    bool m_filling = false; // the controls are being filled from the object
    QCheckBox *m_hideDuringPresentationButton = nullptr;
    QCheckBox *m_playFullScreenButton = nullptr;
    QCheckBox *m_playContinuouslyButton = nullptr;
    QCheckBox *m_playTransparentlyButton = nullptr;
    QCheckBox *m_showMovieControlsButton = nullptr;
    QCheckBox *m_autoPlayButton = nullptr;
};
