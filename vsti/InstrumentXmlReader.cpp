/*
 * Pulls an XML file through the input rules into a stream parser, a piece at a time. next() asks
 * feed() for more whenever the parser runs dry, and the other methods move by next(), because it
 * keeps the depth count they steer by. An error of any kind, from the device, the rules or the
 * parser, is raised on the parser, so hasError() covers them all.
 */
#include "vsti/InstrumentXmlReader.h"

#include <QIODevice>

// The device is not owned and has to outlive the reader.
InstrumentXmlReader::InstrumentXmlReader(QIODevice *device)
    : m_device(device), m_rules(XmlInputRules::NoElementCap)
{
    // The files use no namespaces; a prefix is just part of a name.
    m_reader.setNamespaceProcessing(false);
}

InstrumentXmlReader::~InstrumentXmlReader() = default;

bool InstrumentXmlReader::feed()
{
    if (m_fed)
        return false;
    // Small enough for its decoded text to stay below the allocator's
    // threshold for mapping fresh pages, which would fault in every piece.
    QByteArray piece(16 * 1024, Qt::Uninitialized);
    const qint64 count = m_device->read(piece.data(), piece.size());
    // A negative count is a read error and zero the end of the file; both set m_fed, so the device
    // is not read again.
    m_readFailed = count < 0;
    piece.truncate(qMax<qint64>(count, 0));
    m_fed = count <= 0;
    const std::optional<QString> text = m_rules.decode(piece, m_fed);
    if (!text) {
        m_fed = true;
        m_reader.raiseError(m_rules.refusal()->reason);
        return false;
    }
    if (m_readFailed) {
        m_reader.raiseError(QStringLiteral("the file could not be read"));
        return false;
    }
    // A text is read as it is, whatever encoding the file declares.
    m_reader.addData(*text);
    return true;
}

QXmlStreamReader::TokenType InstrumentXmlReader::next()
{
    QXmlStreamReader::TokenType token = m_reader.readNext();
    // Running out of data is the one parser error that can be recovered from: after addData() the
    // parser resumes where it stopped. When feed() has nothing left, the error stands and marks a
    // file that was cut off.
    while (token == QXmlStreamReader::Invalid && m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
           && feed())
        token = m_reader.readNext();
    if (m_reader.hasError())
        return QXmlStreamReader::Invalid;
    // The depth is counted after the token: 1 at the document element's start, 0 after its end.
    if (token == QXmlStreamReader::StartElement)
        ++m_depth;
    else if (token == QXmlStreamReader::EndElement)
        --m_depth;
    else if (token == QXmlStreamReader::EntityReference)
        m_reader.raiseError(QStringLiteral("entity references are not allowed"));
    return m_reader.hasError() ? QXmlStreamReader::Invalid : token;
}

bool InstrumentXmlReader::readDocumentElement(const QString &documentType, const QString &elementName)
{
    bool typeSeen = false;
    while (!m_reader.atEnd()) {
        switch (next()) {
        case QXmlStreamReader::DTD:
            // The document type comes before the document element, so a file without one fails at
            // the first start tag.
            typeSeen = m_reader.dtdName() == documentType;
            break;
        case QXmlStreamReader::StartElement:
            return typeSeen && m_reader.name() == elementName;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool InstrumentXmlReader::readNextChild()
{
    // At depth 2, a child's start makes it 3 and returns true; the parent's own end makes it 1 and
    // returns false. The child must be read to its end before the next call, or its children are
    // returned instead of its siblings.
    const int level = m_depth;
    while (!m_reader.atEnd()) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            if (m_depth == level + 1)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            if (m_depth < level)
                return false;
            break;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

void InstrumentXmlReader::skipElement()
{
    // The element must still be open. Once readNextChild() returned false for it, its end has been
    // read and this would skip the rest of its parent.
    const int level = m_depth;
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::Invalid || (token == QXmlStreamReader::EndElement && m_depth < level))
            return;
    }
}

bool InstrumentXmlReader::finish()
{
    // Damage near the end still spoils the whole file, so everything is parsed even if the caller
    // needs no more.
    while (!m_reader.atEnd() && next() != QXmlStreamReader::Invalid) {
    }
    return !m_reader.hasError();
}
