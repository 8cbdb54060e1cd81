#pragma once

#include "platform/XmlInputGuard.h"

#include <QString>
#include <QXmlStreamReader>

#include <memory>

class QIODevice;

// Reads an instrument file (the database or the preset file) as a stream,
// element by element, so that memory and time stay in proportion to the
// file. A file is refused as a whole, as if it did not parse, when it is not
// well-formed, nests elements deeper than MaxDepth, gives one element more
// than MaxAttributes attributes or declares entities: none of the files does
// any of that, expanding entities would let a small file produce huge names,
// and the stream parser compares each attribute of an element with every
// other. Callers keep what they read only when finish() says the whole file
// was good.
class InstrumentXmlReader
{
public:
    // The limits every reader of our XML formats keeps.
    static constexpr int MaxDepth = XmlInputGuard::MaxDepth;
    static constexpr int MaxAttributes = XmlInputGuard::MaxAttributes;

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
    class CountingDevice;

    std::unique_ptr<CountingDevice> m_input;
    QXmlStreamReader m_reader;
    int m_depth = 0;
};
