#pragma once

#include "Draftboard/equations/EquationPlacement.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The side of the equation bridge that talks to MathType, an outside equation program. A request
// carries the last PDF MathType returned (for an edit) or the last MathML it returned; MathType
// answers with a PDF of the equation whose first page holds the MathML and the equation's
// metrics in its page dictionary. Each request has a fresh token, remembered with the slide and
// the equation it was for, so a reply acts only on that equation and only once. Replies are
// outside input: a PDF that can't be read whole changes nothing.
class MathTypeController
{
public:
    MathTypeController();

    enum class Refresh { Keep, Redraw };

    // The request's keys, as MathType's request has them. "data" is a byte array (PDF) or a
    // string (MathML); "optk" lists the optional keys in the order they were added.
    static inline const QString DataKey = QStringLiteral("data");
    static inline const QString TokenKey = QStringLiteral("----");
    static inline const QString UniqKey = QStringLiteral("Uniq");
    static inline const QString FromKey = QStringLiteral("From");
    static inline const QString KickKey = QStringLiteral("Kick");
    static inline const QString ImageFormatKey = QStringLiteral("iFmt");
    static inline const QString RefreshKey = QStringLiteral("Rfsh");
    static inline const QString OptionalKeysKey = QStringLiteral("optk");

    // The request for the selected equation's image (null with nothing selected): the last PDF
    // reply as "data" when the image draws into PDF, else the last MathML when there is one, else
    // no "data"; then the token, the tick count, and "From", "Kick" (this process), "iFmt" and,
    // with Refresh::Redraw, "Rfsh".
    static QVariantMap requestParameters(const QImage &selectedImage, const QByteArray &someImageData,
        const QByteArray &mathML, qint32 token, qint32 ticks, Refresh refresh);
    // The system tick count (sixtieths of a second since the machine started), wrapped to 32 bits.
    static qint32 tickCount();

    // How a request reaches MathType: 0 when it was sent, else the error code. By default there
    // is nothing to send to (the program does not exist on this platform); tests put their own.
    using RequestSender = std::function<int(const QVariantMap &request)>;
    void setRequestSender(const RequestSender &sender);

    // Builds and sends the request for the client slide and its selected equation. The last PDF
    // and MathML go only for the equation the last reply made; another selected equation goes as
    // its own MathML. A send error shows the "Error sending apple event" warning. False when
    // nothing was sent.
    bool sendDataWithRefresh(Refresh refresh);

    // A reply: "----" the token of a live request, "data" a PDF. 0 when it was taken, else a
    // TGEquationProtocol::ReplyError; a refused reply changes nothing.
    int handleAppleEvent(const QVariantMap &reply);
    int pendingRequestCount() const { return m_pendingRequests.size(); }

    // What the first page's dictionary says. Each member is empty when the PDF leaves that field
    // as it was.
    struct PieceInfo
    {
        std::optional<float> baseline;
        std::optional<float> leftSideBearing, rightSideBearing; // both or neither
        std::optional<QByteArray> mathML; // UTF-8
        bool haveEGO = false;
        std::optional<float> descent;
        std::optional<QRectF> tactileRect;
    };
    // The page dictionaries of a PDF reply; nullopt when the PDF can't be read.
    static std::optional<PieceInfo> getEGODataFromPDF(const QByteArray &pdf);
    // The first page drawn at its size in points; a null image when the PDF can't be drawn.
    static QImage imageForPDF(const QByteArray &pdf);

    float baseline() const { return mBaseline; }
    float leftSideBearing() const { return mLeftSideBearing; }
    float rightSideBearing() const { return mRightSideBearing; }
    bool haveEGO() const { return mHaveEGO; }
    float descent() const { return mDescent; }
    QRectF tactileRect() const { return mTactileRect; }
    QByteArray mathMLData() const { return mathML; }
    QByteArray imageData() const { return someImageData; }

private:
    void applyPieceInfo(const PieceInfo &info);

    float mBaseline = 0;
    float mLeftSideBearing = 0;
    float mRightSideBearing = 0;
    bool mHaveEGO = false;
    float mDescent = 0;
    QRectF mTactileRect;
    QByteArray mathML;
    QByteArray someImageData;

    QHash<qint32, EquationTarget> m_pendingRequests;
    EquationTarget m_lastReplyEquation; // the equation the last reply made or updated
    RequestSender m_requestSender;
};
