#pragma once

#include "platform/XmlInputRules.h"

#include <QString>
#include <QXmlStreamReader>


class QIODevice;

// Reads an instrument file (the database or the preset file) as a stream,
// element by element, so that memory and time stay in proportion to the
// file. The file is decoded and held to the input rules (XmlInputRules) piece
// by piece before the parser sees it; it is refused as a whole, as if it did
// not parse, when it breaks one, when it is not well-formed, refers to an
// entity or cannot be read to its end. The readers keep no tree, so the
// number of elements is not capped: a database grows with the plug-ins and
// parameters of every host edition. Callers keep what they read only when
// finish() says the whole file was good.
class InstrumentXmlReader
{
public:
    // The limits every reader of our XML formats keeps.
    static constexpr int MaxDepth = XmlInputRules::MaxDepth;
    static constexpr int MaxAttributes = XmlInputRules::MaxAttributes;

    explicit InstrumentXmlReader(QIODevice *device);
    ~InstrumentXmlReader();

    // Reads up to the start of the document element; false unless the
    // document type and the document element have these names.
    bool readDocumentElement(const QString &documentType, const QString &elementName);

    // Moves to the next child element of the current element; false at the
    // current element's end (or on an error).
    bool readNextChild();
    // Skips the rest of the current element, children included.
    void skipElement();
    // Reads the rest of the document; true when the whole file was good.
    bool finish();

    bool hasError() const { return m_reader.hasError(); }
    // Whether the file failed to read (not that what was read was bad).
    bool readFailed() const { return m_readFailed; }
    int depth() const { return m_depth; }

    // The current start element's name, attribute value and presence.
    QStringView name() const { return m_reader.name(); }
    QString attribute(QLatin1StringView name) const { return m_reader.attributes().value(name).toString(); }
    // The same without a copy, valid until the reader moves on.
    QStringView attributeView(QLatin1StringView name) const { return m_reader.attributes().value(name); }
    bool hasAttribute(QLatin1StringView name) const { return m_reader.attributes().hasAttribute(name); }

    // The underlying reader, for callers that copy tokens as they come.
    QXmlStreamReader &stream() { return m_reader; }
    // Reads the next token, keeping the depth count and its limit.
    QXmlStreamReader::TokenType next();

private:
    // Hands the parser the next checked piece of the file; false at its end
    // or once it is refused.
    bool feed();

    QIODevice *m_device;
    XmlInputRules m_rules;
    QXmlStreamReader m_reader;
    bool m_fed = false; // the whole file is with the parser
    bool m_readFailed = false;
    int m_depth = 0;
};
