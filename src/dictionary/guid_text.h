// modGUID: a freshly generated GUID as its 36-character text, five groups of
// upper-case hexadecimal digits (8-4-4-4-12) without braces, as the names of
// the per-view scratch databases use it.
#pragma once

#include <QString>
#include <QUuid>

namespace modGUID {

// A new GUID's text, e.g. "0012ABCD-00EF-4A01-9C3B-00AA11BB22CC".
QString NewGuidText();

// The text of a given GUID, built field by field as NewGuidText builds it.
QString GuidText(const QUuid& guid);

// `accumulated`, then `hexText` padded on the left with "0" to `width`
// characters (a longer text is kept whole), then "-" when `withDash`.
QString AppendGuidField(const QString& accumulated, const QString& hexText, qint16 width, bool withDash);

}  // namespace modGUID
