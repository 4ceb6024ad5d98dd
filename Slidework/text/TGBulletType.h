#pragma once

#include <QtGlobal>

// The bullet types that answer lists and the looks' list styles share, stored by number: 0-6
// are symbols, 10-14 numbering.
namespace TGBulletTypes {

enum BulletType : qint32 {
    RoundBullet = 0,
    DiamondBullet = 1,
    SquareBullet = 2,
    HollowSquareBullet = 3,
    FourDiamondsBullet = 4,
    ArrowBullet = 5,
    CheckBullet = 6,
    DecimalNumber = 10,
    UppercaseAlpha = 11,
    LowercaseAlpha = 12,
    UppercaseRoman = 13,
    LowercaseRoman = 14,
};

} // namespace TGBulletTypes
