#pragma once

#include "platform/XmlNode.h"

#include <QByteArray>

// Bounds that keep a hostile document from costing more than a feed does.
// The element count matters because a node costs far more memory than the
// few bytes of markup that make it.
struct XmlLimits
{
    qsizetype maxBytes = 8 * 1024 * 1024;
    int maxDepth = 64;
    int maxAttributes = 64;
    // What the byte cap lets through of the feeds' own elements: the shortest
    // is a pair of tags round a text, `<url>x</url>`, 12 bytes, and 8 MiB of
    // them is 699,050. Any feed within the byte cap is then within this cap
    // (an archive of 100,000 items with a guid and a title is 300,000), and
    // only markup of smaller elements than a feed has is refused by count.
    // At both caps a tree holds 28 MiB (xml_decode_bench), about what 8 MiB
    // of text costs anyway as UTF-16 beside its document.
    int maxElements = 700'000;
};

enum class XmlDecodeError {
    None,
    TooLarge,
    UnsupportedEncoding, // anything but UTF-8 (declared otherwise, or NUL bytes as in UTF-16)
    DtdRefused,          // any <!DOCTYPE or other declaration: no entities beyond the predefined ones
    TooDeep,
    TooManyAttributes,
    TooManyElements,
    Malformed,           // not well-formed, truncated, or invalid UTF-8
};

struct XmlDecodeResult
{
    XmlNode root; // the document element; null unless decoding succeeded
    XmlDecodeError error = XmlDecodeError::None;

    [[nodiscard]] bool ok() const { return error == XmlDecodeError::None; }
};

// Decodes a whole UTF-8 XML document into a tree of XmlNode. Element and
// attribute names are kept as written (prefixes included, no namespace
// processing); comments and processing instructions are dropped; CDATA and
// character references become plain text.
class XmlDecoder
{
public:
    explicit XmlDecoder(XmlLimits limits = {});

    [[nodiscard]] XmlDecodeResult decode(const QByteArray& document) const;

private:
    XmlLimits m_limits;
};
