#pragma once

#include <QString>

// The request and reply between the editor and the equation application, on the session bus.
// The application owns the bus name of its bundle identifier and answers Edit(a{sv}) on its
// object; the reply is a SetData(a{sv}) -> i call on the object of the editor that sent the
// request, at its unique bus name. The keys are those of the request and reply:
//   Edit:    "----" token (i), "Uniq" (i: 1 insert, 0 edit), "From" (s), "Kick" (x: the
//            application's process ID), "data" (ay: the edit picture; edit only)
//   SetData: "----" token (i, echoed), "data" (ay: the reply picture), "Uniq" (i),
//            "png" (ay: the rendered equation)
// SetData answers 0 when the reply was taken, else one of the error codes below.
namespace TGEquationProtocol {

inline const QString FormularyBundleIdentifier = QStringLiteral("com.Tanager.Formulary");
inline const QString FormularyObjectPath = QStringLiteral("/com/Tanager/Formulary/Equations");
inline const QString FormularyInterface = QStringLiteral("com.Tanager.Formulary.Equations");
inline const QString EditMethod = QStringLiteral("Edit");

inline const QString ReplyObjectPath = QStringLiteral("/com/Tanager/Draftboard/EquationReply");
inline const QString ReplyInterface = QStringLiteral("com.Tanager.Draftboard.EquationReply");
inline const QString SetDataMethod = QStringLiteral("SetData");

inline const QString TokenKey = QStringLiteral("----");
inline const QString DataKey = QStringLiteral("data");
inline const QString UniqKey = QStringLiteral("Uniq");
inline const QString FromKey = QStringLiteral("From");
inline const QString KickKey = QStringLiteral("Kick");
inline const QString PNGKey = QStringLiteral("png");

// Errors a reply is answered with.
enum class ReplyError : int {
    None = 0,
    ParameterMissing = -1715, // "----", "data" or "Uniq" absent or of the wrong type
    NotHandled = -1708, // no live request has the token, or it came from another peer
    BadData = -1702, // the picture or its math data can't be read
};

} // namespace TGEquationProtocol
