#include "vsti/InstrumentXmlReader.h"

InstrumentXmlReader::InstrumentXmlReader(QIODevice *device) : m_reader(device)
{
    // The files use no namespaces; a prefix is just part of a name.
    m_reader.setNamespaceProcessing(false);
}

QXmlStreamReader::TokenType InstrumentXmlReader::next()
{
    const QXmlStreamReader::TokenType token = m_reader.readNext();
    switch (token) {
    case QXmlStreamReader::StartElement:
        if (++m_depth > MaxDepth)
            m_reader.raiseError(QStringLiteral("elements nested too deeply"));
        break;
    case QXmlStreamReader::EndElement:
        --m_depth;
        break;
    case QXmlStreamReader::DTD:
        if (!m_reader.entityDeclarations().isEmpty() || m_reader.text().contains(QLatin1String("<!ENTITY")))
            m_reader.raiseError(QStringLiteral("entity declarations are not allowed"));
        break;
    case QXmlStreamReader::EntityReference:
        m_reader.raiseError(QStringLiteral("entity references are not allowed"));
        break;
    default:
        break;
    }
    return m_reader.hasError() ? QXmlStreamReader::Invalid : token;
}

bool InstrumentXmlReader::readDocumentElement(const QString &documentType, const QString &elementName)
{
    bool typeSeen = false;
    while (!m_reader.atEnd()) {
        switch (next()) {
        case QXmlStreamReader::DTD:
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
    const int level = m_depth;
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::Invalid || (token == QXmlStreamReader::EndElement && m_depth < level))
            return;
    }
}

bool InstrumentXmlReader::finish()
{
    while (!m_reader.atEnd() && next() != QXmlStreamReader::Invalid) {
    }
    return !m_reader.hasError();
}
