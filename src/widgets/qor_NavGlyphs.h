#pragma once

#include <QImage>
#include <QString>

#include "widgets/qor_BtnType.h"

// Glyph names are the pattern "qornav_%s" filled with the button's suffix.
constexpr int Tqor_NavGlyphSize = 16;

// The picture for a glyph name such as "qornav_first" (names are not
// case-sensitive): two images side by side, the normal one and the disabled
// one, each Tqor_NavGlyphSize square. A null image for an unknown name.
QImage Tqor_NavGlyphPicture(const QString &name);

// The glyph name of a button kind, e.g. "qornav_NEXT".
QString Tqor_NavGlyphName(Tqor_NavigateBtn kind);
