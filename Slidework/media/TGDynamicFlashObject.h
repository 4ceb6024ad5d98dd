#pragma once

#include "Slidework/media/TGFlashFunctionCaller.h"
#include "Slidework/media/TGFlashMovie.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class TGXMLDocument;

// A Flash movie in a "tdo" file that holds configurable content: it keeps the object's
// configuration (one XML text), hands it to the movie when the movie loads or starts, takes it
// back when the movie stops, can ask the movie for an answer, and takes its poster when the
// movie reports that it is ready. Stored as a ScreenObject of Type "ConfigurableFlashObject".
// While no usable Flash Player was found (failedInit) it doesn't talk to its movie.
class TGDynamicFlashObject : public TGFlashMovie
{
public:
    TGDynamicFlashObject(const QUrl &url, const QPointF &position);
    ~TGDynamicFlashObject() override;

    // The movie defaults, but looping and not playing by itself.
    void setDefaultMovieProperties() override;
    void doMovieFirstLoad() override;

    QString configurationData() const { return m_configurationData; }
    void setConfigurationData(const QString &configurationData) { m_configurationData = configurationData; }
    // The media reference of the object's configuration movie.
    QString configTDOReference() const { return m_configTDOReference; }
    void setConfigTDOReference(const QString &configTDOReference) { m_configTDOReference = configTDOReference; }
    QString configFileName() const; // the reference with the extension "cfg"
    // The movie's file, then its configuration movie's when it has a reference.
    QStringList fileNames() const;
    QStringList mediaFileNames() const override;
    // The configuration movie: the media library's file by reference, else the file named like
    // the title with the extension "cfg" in the dynamic-objects folder; empty when neither exists.
    QUrl configURL() const;
    bool canBeConfigured() const;

    // The movie's configuration and answer as XML text ("" when it gives none).
    QString data();
    void setData(const QString &data);
    QString answer();
    void startAnimation();
    bool keepPlaying() const { return m_keepPlaying; }
    void setKeepPlaying(bool keepPlaying) { m_keepPlaying = keepPlaying; }
    // The poster, sized to the object.
    void setPosterImage(const QImage &posterImage);

    // Takes the movie's configuration back when it was playing.
    void stop() override;
    // Keeps the movie playing until it is stopped.
    void toggle() override;

    std::unique_ptr<TGXMLDocument> callFunctionNamed(const QString &request);
    QString callFlashFunctionNamed(const QString &request);
    void logMissingRequiredFunction(const QString &request) const;
    QString flashViewCallFunction(ESFlashView *view, const QString &request) override;

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;

    // The functions every dynamic object's movie must offer.
    static const TGFlashFunctionCaller &functionCaller();

protected:
    bool makesPosterWhenReady() const override { return true; }

private:
    QString m_configurationData;
    bool m_keepPlaying = false;
    QString m_configTDOReference;
};
