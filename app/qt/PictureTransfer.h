// What the converter's text area takes from and gives to other programs
// beyond plain text: a dropped file, a picture on the clipboard, and the
// area's Base64 as a Data URI, a CSS declaration or an HTML tag.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "convert/PictureText.h"

class QMimeData;
class TextBufferEdit;

namespace app {

// The first local file among the addresses of a drop (text/uri-list), or
// empty when there is none.
QString DroppedFile(const QMimeData* Data);

// Whether the clipboard offers a picture and no text: what enables pasting
// one, told from the formats alone, without fetching or encoding it.
bool HoldsPicture(const QMimeData* Data);

// The picture the clipboard holds when it holds no text, as PNG: its PNG
// bytes as offered, else its bitmap encoded as PNG.
std::optional<QByteArray> PastedPicture(const QMimeData* Data);

// Puts `Form` of the picture read from `Area`'s text on the clipboard, as an
// offer that reads the text only when pasted, as a plain copy does.
void CopyToClipboard(const convert::TPictureText& Picture, convert::TCopyForm Form,
                     TextBufferEdit& Area);

}  // namespace app
